#include "detect/linux/DiskProbe.h"

#include "detect/linux/SysfsFiles.h"

#include <algorithm>

namespace quellor {

namespace {

constexpr size_t kMaximumDrives = 16;

bool IsExcludedDevice(std::string_view name) {
  for (std::string_view prefix : {"loop", "ram", "zram", "dm-", "md", "sr", "fd"}) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

std::string SerialOfDrive(const std::filesystem::path& root, const std::string& name) {
  const std::filesystem::path directory = root / "sys/block" / name;
  if (const auto dev = ReadAttribute(directory / "dev")) {
    const auto properties = ReadUdevProperties(root, "b" + *dev);
    if (const auto serial = properties.find("ID_SERIAL_SHORT");
        serial != properties.end() && !serial->second.empty()) {
      return serial->second;
    }
  }
  for (const char* attribute : {"serial", "device/serial"}) {
    if (auto serial = ReadAttribute(directory / attribute); serial && !serial->empty()) {
      return *serial;
    }
  }
  if (const auto page = ReadFileText(directory / "device/vpd_pg80", 4096)) {
    return SerialFromVpdPage80(*page);
  }
  return {};
}

}  // namespace

std::string SerialFromVpdPage80(std::string_view page) {
  if (page.size() < 4 || static_cast<unsigned char>(page[1]) != 0x80) return {};
  const size_t length = static_cast<size_t>(static_cast<unsigned char>(page[2])) << 8 |
                        static_cast<unsigned char>(page[3]);
  return std::string(page.substr(4, length));
}

std::vector<std::string> ListPhysicalDrives(const std::filesystem::path& root) {
  const std::filesystem::path blocks = root / "sys/block";
  std::vector<std::string> drives;
  for (std::string& name : ListDirectory(blocks)) {
    if (IsExcludedDevice(name) || !EntryExists(blocks / name / "device")) continue;
    drives.push_back(std::move(name));
  }
  std::sort(drives.begin(), drives.end(),
            [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
  if (drives.size() > kMaximumDrives) drives.resize(kMaximumDrives);
  return drives;
}

std::optional<std::string> ProbeFirstDriveSerial(const std::filesystem::path& root) {
  const std::vector<std::string> drives = ListPhysicalDrives(root);
  if (drives.empty()) return std::nullopt;
  return SerialOfDrive(root, drives.front());
}

}  // namespace quellor
