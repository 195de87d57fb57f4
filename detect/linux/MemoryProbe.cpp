#include "detect/linux/MemoryProbe.h"

#include "detect/linux/SysfsFiles.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <map>

namespace quellor {

namespace {

std::string TagOf(std::uint64_t slot) { return "Physical Memory " + std::to_string(slot); }

std::vector<MemoryModuleFacts> FromUdev(const MachineRoot& root) {
  // systemd's dmi_memory_id writes MEMORY_DEVICE_<n>_SIZE for populated slots
  // and MEMORY_DEVICE_<n>_PRESENT=0 for empty ones.
  const auto properties = ReadUdevProperties(root, "+dmi:id");
  std::map<std::uint64_t, std::uint64_t> sizes;
  for (const auto& [key, value] : properties) {
    constexpr std::string_view kPrefix = "MEMORY_DEVICE_", kSuffix = "_SIZE";
    std::string_view name = key;
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) continue;
    name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    const auto slot = ParseUnsigned(name);
    const auto size = ParseUnsigned(value);
    if (!slot || !size || *size == 0) continue;
    const auto present = properties.find("MEMORY_DEVICE_" + std::to_string(*slot) + "_PRESENT");
    if (present != properties.end() && present->second == "0") continue;
    sizes[*slot] = *size;
  }
  std::vector<MemoryModuleFacts> modules;
  for (const auto& [slot, size] : sizes) modules.push_back({TagOf(slot), size});
  return modules;
}

std::vector<MemoryModuleFacts> FromSmbios(const MachineRoot& root) {
  const MachinePath entries = root / "sys/firmware/dmi/entries";
  std::map<std::uint64_t, std::uint64_t> sizes;
  for (const std::string& name : ListDirectory(entries)) {
    if (!name.starts_with("17-")) continue;
    const auto slot = ParseUnsigned(std::string_view(name).substr(3));
    if (!slot) continue;
    const auto raw = ReadFileText(entries / name / "raw", 4096);
    if (!raw) continue;
    if (const std::uint64_t size = SmbiosMemoryDeviceSize(*raw); size != 0) sizes[*slot] = size;
  }
  std::vector<MemoryModuleFacts> modules;
  for (const auto& [slot, size] : sizes) modules.push_back({TagOf(slot), size});
  return modules;
}

// Whether memory block <name> is online: its "online" attribute reads "1".
// Opened relative to the directory's descriptor because a machine has
// hundreds of blocks and sysfs path lookups dominate the probe's time; no
// link is followed, so nothing outside the directory is read.
bool IsBlockOnline(int directoryFd, const std::string& name) {
  const std::string online = name + "/online";
  const int fd = OpenBelowWithoutLinks(directoryFd, online, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  char text[4];
  const ssize_t count = ::read(fd, text, sizeof text);
  ::close(fd);
  return count >= 1 && text[0] == '1' && (count == 1 || text[1] == '\n');
}

// Whether every one of `blocks` memory blocks of blockSize bytes is online,
// shown without reading each block's state: the pages that proc/zoneinfo
// counts as present lie in online blocks only, so when they fill more than
// all blocks but one, no block is offline. Pages are counted at 4 KiB, the
// smallest page size, so a machine with larger pages at worst fails the test.
bool PresentPagesFillEveryBlock(const MachineRoot& root, std::uint64_t blocks, std::uint64_t blockSize) {
  const std::optional<std::string> text = ReadFileText(root / "proc/zoneinfo");
  if (!text) return false;
  std::uint64_t pages = 0;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::string_view line = TrimBlanks(NextLine(rest));
    if (!line.starts_with("present ")) continue;
    const std::optional<std::uint64_t> count = ParseUnsigned(line.substr(8));
    if (!count || __builtin_add_overflow(pages, *count, &pages)) return false;
  }
  constexpr std::uint64_t kSmallestPageSize = 4096;
  std::uint64_t present = 0, allButOne = 0;
  if (__builtin_mul_overflow(pages, kSmallestPageSize, &present) ||
      __builtin_mul_overflow(blocks - 1, blockSize, &allButOne)) {
    return false;
  }
  return present > allButOne;
}

std::vector<MemoryModuleFacts> FromMemoryBlocks(const MachineRoot& root) {
  // Documentation/admin-guide/mm/memory-hotplug.rst: block_size_bytes is hex.
  const MachinePath directory = root / "sys/devices/system/memory";
  const auto blockSize = ReadUnsignedAttribute(directory / "block_size_bytes", 16);
  if (!blockSize || *blockSize == 0) return {};
  std::vector<std::string> blocks = ListDirectory(directory);
  std::erase_if(blocks, [](const std::string& name) {
    return !name.starts_with("memory") || !ParseUnsigned(std::string_view(name).substr(6));
  });
  if (blocks.empty()) return {};
  std::uint64_t online = 0;
  if (PresentPagesFillEveryBlock(root, blocks.size(), *blockSize)) {
    online = blocks.size();
  } else {
    const int directoryFd = directory.Open(O_RDONLY | O_DIRECTORY);
    if (directoryFd < 0) return {};
    for (const std::string& name : blocks) {
      if (IsBlockOnline(directoryFd, name)) ++online;
    }
    ::close(directoryFd);
  }
  std::uint64_t total = 0;
  if (online == 0 || __builtin_mul_overflow(online, *blockSize, &total)) return {};
  return {{TagOf(0), total}};
}

std::vector<MemoryModuleFacts> FromMemInfo(const MachineRoot& root) {
  // proc(5): "MemTotal:       16314628 kB", where kB means KiB.
  const std::optional<std::string> text = ReadFileText(root / "proc/meminfo", 65536);
  if (!text) return {};
  std::string_view rest = *text;
  while (!rest.empty()) {
    std::string_view line = NextLine(rest);
    if (!line.starts_with("MemTotal:")) continue;
    line = TrimBlanks(line.substr(9));
    if (!line.ends_with("kB")) return {};
    const std::optional<std::uint64_t> kibibytes = ParseUnsigned(line.substr(0, line.size() - 2));
    if (!kibibytes || *kibibytes == 0 || *kibibytes > (UINT64_MAX >> 10)) return {};
    return {{TagOf(0), *kibibytes << 10}};
  }
  return {};
}

}  // namespace

std::uint64_t SmbiosMemoryDeviceSize(std::string_view raw) {
  // SMBIOS 3.x, Memory Device (Type 17): Size is the WORD at 0Ch; 0 means no
  // module, FFFFh unknown, 7FFFh "see Extended Size" (DWORD at 1Ch, MiB);
  // bit 15 chooses KiB instead of MiB.
  auto byteAt = [&](size_t offset) { return static_cast<std::uint8_t>(raw[offset]); };
  if (raw.size() < 0x0E || byteAt(0) != 17 || byteAt(1) < 0x0E) return 0;
  const std::uint16_t size = static_cast<std::uint16_t>(byteAt(0x0C) | (byteAt(0x0D) << 8));
  if (size == 0 || size == 0xFFFF) return 0;
  if (size == 0x7FFF) {
    if (byteAt(1) < 0x20 || raw.size() < 0x20) return 0;
    const std::uint32_t extended =
        static_cast<std::uint32_t>(byteAt(0x1C)) | static_cast<std::uint32_t>(byteAt(0x1D)) << 8 |
        static_cast<std::uint32_t>(byteAt(0x1E)) << 16 | static_cast<std::uint32_t>(byteAt(0x1F) & 0x7F) << 24;
    return static_cast<std::uint64_t>(extended) << 20;
  }
  if (size & 0x8000) return static_cast<std::uint64_t>(size & 0x7FFF) << 10;
  return static_cast<std::uint64_t>(size) << 20;
}

std::vector<MemoryModuleFacts> ProbeMemoryModules(const MachineRoot& root) {
  std::vector<MemoryModuleFacts> modules = FromUdev(root);
  if (modules.empty()) modules = FromSmbios(root);
  if (modules.empty()) modules = FromMemoryBlocks(root);
  if (modules.empty()) modules = FromMemInfo(root);
  return modules;
}

}  // namespace quellor
