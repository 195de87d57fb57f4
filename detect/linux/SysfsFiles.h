#pragma once

#include "detect/linux/MachineRoot.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

// Small readers for sysfs, procfs and udev database files below a machine's
// root (MachineRoot.h). They never throw: a file that is missing, unreadable
// or not a regular file (a FIFO, a device) gives nullopt (or an empty result).

// The whole file, up to limit bytes.
std::optional<std::string> ReadFileText(const MachinePath& path, size_t limit = 1 << 20);

// The start of a file: blocks of it until `enough` holds for the text read so
// far or limit bytes are read.
std::optional<std::string> ReadFilePrefix(const MachinePath& path, size_t limit, bool (*enough)(std::string_view text));

// A one-value attribute: the file without its trailing line feed.
std::optional<std::string> ReadAttribute(const MachinePath& path);

// An attribute with surrounding blanks removed; nullopt when that leaves
// nothing.
std::optional<std::string> ReadTrimmedAttribute(const MachinePath& path);

// An attribute holding one unsigned number ("4096\n", "0x030000\n" with base 16).
std::optional<std::uint64_t> ReadUnsignedAttribute(const MachinePath& path, int base = 10);

// Digits (with an optional "0x" for base 16) and nothing else but surrounding
// white space.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, int base = 10);

// The names in a directory (not "." and ".."), unsorted; empty when unreadable.
// At most kMaximumDirectoryEntries of them.
std::vector<std::string> ListDirectory(const MachinePath& path);
inline constexpr size_t kMaximumDirectoryEntries = 1 << 18;

// True when the entry itself exists, also for a symlink whose target does not.
bool EntryExists(const MachinePath& path);

// The text of a symbolic link as stored, e.g. sysfs's relative
// "../devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
// nullopt when path is not a link.
std::optional<std::string> ReadLinkText(const MachinePath& path);

// The last component of a path text: "../../bus/pci" gives "pci".
std::string_view LastPathComponent(std::string_view path);

// A PCI function's name, "dddd:bb:dd.f" in hex ("0000:00:1d.0").
bool IsPciAddress(std::string_view name);

// Properties ("E:KEY=VALUE" lines) that udev recorded for a device in its
// database, run/udev/data/<id> below root; id is e.g. "b259:0" for a block
// device, "+dmi:id", "+pci:0000:03:00.0". An id holding "/" names no file.
std::map<std::string, std::string> ReadUdevProperties(const MachineRoot& root, std::string_view id);

// The properties of one udev database file's text; the first of a key wins.
std::map<std::string, std::string> ParseUdevProperties(std::string_view text);

// Names compared with digit runs as numbers: "nvme2n1" < "nvme10n1".
bool NaturalLess(std::string_view left, std::string_view right);

// Leading and trailing blanks (space, tab, CR, LF) removed.
std::string_view TrimBlanks(std::string_view text);

// Takes the first line off `text` and returns it without its line feed.
std::string_view NextLine(std::string_view& text);

}  // namespace quellor
