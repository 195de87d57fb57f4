#include "detect/linux/SysfsFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <charconv>

namespace quellor {

std::optional<std::string> ReadFilePrefix(const MachinePath& path, size_t limit,
                                          bool (*enough)(std::string_view text)) {
  // Non-blocking, so that a FIFO in a tree given as root cannot stall the
  // run; regular, sysfs and procfs files read the same either way.
  const int fd = path.Open(O_RDONLY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string text;
  // sysfs attributes fit in one page; one read usually suffices.
  char buffer[4096];
  bool failed = false;
  while (text.size() < limit && !(enough && enough(text))) {
    const ssize_t count = ::read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
    if (count < 0) {
      failed = true;
      break;
    }
    if (count == 0) break;
    text.append(buffer, static_cast<size_t>(count));
  }
  ::close(fd);
  if (failed) return std::nullopt;
  return text;
}

std::optional<std::string> ReadFileText(const MachinePath& path, size_t limit) {
  return ReadFilePrefix(path, limit, nullptr);
}

std::optional<std::string> ReadAttribute(const MachinePath& path) {
  std::optional<std::string> text = ReadFileText(path, 65536);
  if (text && !text->empty() && text->back() == '\n') text->pop_back();
  return text;
}

std::optional<std::string> ReadTrimmedAttribute(const MachinePath& path) {
  std::optional<std::string> text = ReadAttribute(path);
  if (!text) return std::nullopt;
  std::string trimmed(TrimBlanks(*text));
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text, int base) {
  text = TrimBlanks(text);
  if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::uint64_t> ReadUnsignedAttribute(const MachinePath& path, int base) {
  std::optional<std::string> text = ReadAttribute(path);
  if (!text) return std::nullopt;
  return ParseUnsigned(*text, base);
}

std::vector<std::string> ListDirectory(const MachinePath& path) {
  std::vector<std::string> names;
  const int fd = path.Open(O_RDONLY | O_DIRECTORY);
  if (fd < 0) return names;
  DIR* directory = ::fdopendir(fd);
  if (!directory) {
    ::close(fd);
    return names;
  }
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (names.size() == kMaximumDirectoryEntries) break;
    names.emplace_back(name);
  }
  ::closedir(directory);
  return names;
}

bool EntryExists(const MachinePath& path) { return path.Exists(); }

std::optional<std::string> ReadLinkText(const MachinePath& path) { return path.LinkText(); }

std::string_view LastPathComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsPciAddress(std::string_view name) {
  constexpr std::string_view kPattern = "xxxx:xx:xx.x";
  if (name.size() != kPattern.size()) return false;
  for (size_t i = 0; i < kPattern.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (kPattern[i] == 'x' ? !std::isxdigit(c) : c != kPattern[i]) return false;
  }
  return true;
}

std::map<std::string, std::string> ParseUdevProperties(std::string_view text) {
  std::map<std::string, std::string> properties;
  while (!text.empty()) {
    const std::string_view line = NextLine(text);
    if (!line.starts_with("E:")) continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    properties.emplace(std::string(line.substr(2, equals - 2)), std::string(line.substr(equals + 1)));
  }
  return properties;
}

std::map<std::string, std::string> ReadUdevProperties(const MachineRoot& root, std::string_view id) {
  // udev names its files after the device number or subsystem and name; a
  // "/" would make the id a path of its own.
  if (id.empty() || id.find('/') != std::string_view::npos || id == "." || id == "..") return {};
  const std::optional<std::string> text = ReadFileText(root / "run/udev/data" / id, 1 << 16);
  if (!text) return {};
  return ParseUdevProperties(*text);
}

bool NaturalLess(std::string_view left, std::string_view right) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0, j = 0;
  while (i < left.size() && j < right.size()) {
    if (isDigit(left[i]) && isDigit(right[j])) {
      size_t endLeft = i, endRight = j;
      while (endLeft < left.size() && isDigit(left[endLeft])) ++endLeft;
      while (endRight < right.size() && isDigit(right[endRight])) ++endRight;
      // Compare numerically without overflow: strip leading zeros, then by length.
      std::string_view a = left.substr(i, endLeft - i), b = right.substr(j, endRight - j);
      while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
      while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
      if (a.size() != b.size()) return a.size() < b.size();
      if (a != b) return a < b;
      i = endLeft;
      j = endRight;
    } else {
      if (left[i] != right[j]) {
        return static_cast<unsigned char>(left[i]) < static_cast<unsigned char>(right[j]);
      }
      ++i;
      ++j;
    }
  }
  if ((left.size() - i) != (right.size() - j)) return left.size() - i < right.size() - j;
  return left < right;  // e.g. "a01" and "a1": keep the order total
}

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::string_view NextLine(std::string_view& text) {
  const size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return line;
}

}  // namespace quellor
