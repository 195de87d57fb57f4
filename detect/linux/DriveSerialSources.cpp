#include "detect/linux/DriveSerialSources.h"

#include "detect/linux/SysfsFiles.h"

#include <algorithm>
#include <map>

namespace quellor {

namespace {

// Both NVMe's SN field and ATA's IDENTIFY serial field are 20 bytes.
constexpr size_t kSerialFieldWidth = 20;

SerialField FieldOf(const MachinePath& block, const std::string& name,
                    const std::map<std::string, std::string>& properties) {
  if (name.starts_with("nvme")) return SerialField::Nvme;
  // libata reports "ATA" as the SCSI vendor of every ATA disk; udev's ata_id
  // records ID_BUS=ata.
  const std::optional<std::string> vendor = ReadAttribute(block / "device/vendor");
  const auto bus = properties.find("ID_BUS");
  if ((vendor && TrimBlanks(*vendor) == "ATA") || (bus != properties.end() && bus->second == "ata")) {
    return SerialField::AtaThroughScsi;
  }
  return SerialField::AsRecorded;
}

// The "dev" attribute is the device number "major:minor"; udev names the
// device's database file after it. Anything else names no file.
bool IsDeviceNumber(std::string_view dev) {
  const size_t colon = dev.find(':');
  return colon != std::string_view::npos && dev.find_first_not_of("0123456789:") == std::string_view::npos &&
         ParseUnsigned(dev.substr(0, colon)) && ParseUnsigned(dev.substr(colon + 1));
}

}  // namespace

std::optional<std::string> SerialFromVpdPage80(std::string_view page) {
  if (page.size() < 4 || static_cast<unsigned char>(page[1]) != 0x80) return std::nullopt;
  const size_t length =
      static_cast<size_t>(static_cast<unsigned char>(page[2])) << 8 | static_cast<unsigned char>(page[3]);
  return std::string(page.substr(4, length));
}

std::string RestoreSerialField(std::string_view recorded, SerialField field) {
  std::string serial(recorded);
  if (field == SerialField::AsRecorded) return serial;
  std::replace(serial.begin(), serial.end(), '_', ' ');
  if (serial.size() >= kSerialFieldWidth) return serial;
  const std::string padding(kSerialFieldWidth - serial.size(), ' ');
  return field == SerialField::Nvme ? serial + padding : padding + serial;
}

std::string ReadDriveSerial(const MachineRoot& root, const std::string& name) {
  const MachinePath block = root / "sys/block" / name;
  for (const char* attribute : {"device/serial", "serial"}) {
    if (std::optional<std::string> serial = ReadAttribute(block / attribute)) return *serial;
  }
  if (const std::optional<std::string> page = ReadFileText(block / "device/vpd_pg80", 4096)) {
    if (std::optional<std::string> serial = SerialFromVpdPage80(*page)) return *serial;
  }
  const std::optional<std::string> dev = ReadAttribute(block / "dev");
  if (!dev || !IsDeviceNumber(*dev)) return {};
  const auto properties = ReadUdevProperties(root, "b" + *dev);
  const auto serial = properties.find("ID_SERIAL_SHORT");
  if (serial == properties.end()) return {};
  return RestoreSerialField(serial->second, FieldOf(block, name, properties));
}

}  // namespace quellor
