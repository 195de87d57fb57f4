#include "detect/linux/MountTable.h"

#include "detect/linux/SysfsFiles.h"

#include <algorithm>

namespace quellor {

namespace {

// The kernel writes a space, tab, line feed and backslash in a mountinfo
// field, and a comma, equals sign or colon in an overlay's option value, as
// a backslash and three octal digits (seq_escape).
std::string Unescape(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string_view digits = text.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        plain += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    plain += text[i];
  }
  return plain;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// "/sysroot" holds "/sysroot" and "/sysroot/ostree/repo", not "/sysrootx".
bool IsAtOrBelow(std::string_view path, std::string_view mountPoint) {
  if (mountPoint == "/") return path.starts_with('/');
  return path.starts_with(mountPoint) && (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

std::vector<MountEntry> ParseMountTable(std::string_view text) {
  std::vector<MountEntry> mounts;
  while (!text.empty()) {
    const std::vector<std::string_view> fields = Split(NextLine(text), ' ');
    if (fields.size() < 6) continue;
    const auto separator = std::find(fields.begin() + 6, fields.end(), "-");
    MountEntry mount;
    mount.deviceNumber = fields[2];
    mount.root = Unescape(fields[3]);
    mount.mountPoint = Unescape(fields[4]);
    if (separator != fields.end() && separator + 1 < fields.end()) mount.type = Unescape(separator[1]);
    if (separator != fields.end() && separator + 2 < fields.end()) mount.source = Unescape(separator[2]);
    if (separator != fields.end() && separator + 3 < fields.end()) mount.superOptions = separator[3];
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

std::vector<MountEntry> ReadMountTable(const MachineRoot& root) {
  const std::optional<std::string> text = ReadFileText(root / "proc/self/mountinfo", 1 << 20);
  if (!text) return {};
  return ParseMountTable(*text);
}

const MountEntry* MountAt(const std::vector<MountEntry>& mounts, std::string_view mountPoint) {
  const auto last = std::find_if(mounts.rbegin(), mounts.rend(),
                                 [&](const MountEntry& mount) { return mount.mountPoint == mountPoint; });
  return last == mounts.rend() ? nullptr : &*last;
}

const MountEntry* MountHolding(const std::vector<MountEntry>& mounts, std::string_view path) {
  const MountEntry* holding = nullptr;
  for (const MountEntry& mount : mounts) {
    if (!IsAtOrBelow(path, mount.mountPoint)) continue;
    if (!holding || mount.mountPoint.size() >= holding->mountPoint.size()) holding = &mount;
  }
  return holding;
}

std::vector<std::string> OverlayDirectories(const MountEntry& mount) {
  if (mount.type != "overlay") return {};
  std::vector<std::string> directories;
  for (std::string_view option : Split(mount.superOptions, ',')) {
    const size_t equals = option.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = option.substr(0, equals), value = option.substr(equals + 1);
    if (key == "upperdir" || key == "lowerdir+" || key == "datadir+") {
      directories.push_back(Unescape(value));
    } else if (key == "lowerdir") {
      for (std::string_view layer : Split(value, ':')) {
        if (!layer.empty()) directories.push_back(Unescape(layer));
      }
    }
  }
  return directories;
}

}  // namespace quellor
