#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

// Small readers for sysfs, procfs and udev database files. They never throw:
// a file that is missing or unreadable gives nullopt (or an empty result).

// The whole file, up to limit bytes.
std::optional<std::string> ReadFileText(const std::filesystem::path& path,
                                        size_t limit = 1 << 20);

// A one-value attribute: the file without its trailing line feed.
std::optional<std::string> ReadAttribute(const std::filesystem::path& path);

// An attribute with surrounding blanks removed; nullopt when that leaves
// nothing.
std::optional<std::string> ReadTrimmedAttribute(const std::filesystem::path& path);

// An attribute holding one unsigned number ("4096\n", "0x030000\n" with base 16).
std::optional<std::uint64_t> ReadUnsignedAttribute(const std::filesystem::path& path,
                                                   int base = 10);

// Digits (with an optional "0x" for base 16) and nothing else but surrounding
// white space.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, int base = 10);

// The names in a directory (not "." and ".."), unsorted; empty when unreadable.
std::vector<std::string> ListDirectory(const std::filesystem::path& path);

// True when the entry itself exists, also for a symlink whose target does not.
bool EntryExists(const std::filesystem::path& path);

// The text of a symbolic link as stored, e.g. sysfs's relative
// "../devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
// nullopt when path is not a link.
std::optional<std::string> ReadLinkText(const std::filesystem::path& path);

// The last component of a path text: "../../bus/pci" gives "pci".
std::string_view LastPathComponent(std::string_view path);

// A PCI function's name, "dddd:bb:dd.f" in hex ("0000:00:1d.0").
bool IsPciAddress(std::string_view name);

// Properties ("E:KEY=VALUE" lines) that udev recorded for a device in its
// database, run/udev/data/<id> below root; id is e.g. "b259:0" for a block
// device, "+dmi:id", "+pci:0000:03:00.0".
std::map<std::string, std::string> ReadUdevProperties(const std::filesystem::path& root,
                                                      std::string_view id);

// Names compared with digit runs as numbers: "nvme2n1" < "nvme10n1".
bool NaturalLess(std::string_view left, std::string_view right);

// Leading and trailing blanks (space, tab, CR, LF) removed.
std::string_view TrimBlanks(std::string_view text);

// Takes the first line off `text` and returns it without its line feed.
std::string_view NextLine(std::string_view& text);

}  // namespace quellor
