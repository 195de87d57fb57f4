#include "detect/linux/PciIdDatabase.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quellor {

PciIdDatabase::~PciIdDatabase() {
  if (m_data) ::munmap(const_cast<char*>(m_data), m_size);
}

bool PciIdDatabase::Map() {
  if (m_tried) return m_data != nullptr;
  m_tried = true;
  const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    void* data = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED) {
      m_data = static_cast<const char*>(data);
      m_size = static_cast<size_t>(status.st_size);
    }
  }
  ::close(fd);
  return m_data != nullptr;
}

namespace {

// The name after "xxxx  " on an id line (the line without its line feed).
std::string NameAfterId(std::string_view line, size_t idEnd) {
  size_t start = idEnd;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  size_t end = line.size();
  while (end > start && (line[end - 1] == ' ' || line[end - 1] == '\r')) --end;
  return std::string(line.substr(start, end - start));
}

}  // namespace

std::optional<PciIdDatabase::Names> PciIdDatabase::Lookup(std::uint16_t vendor,
                                                          std::uint16_t device) {
  if (!Map()) return std::nullopt;
  const std::string_view text(m_data, m_size);

  // Vendor lines start a line with four lower-case hex digits and two spaces;
  // device lines start with a tab, so "\nvvvv  " finds only the vendor.
  char pattern[16];
  std::snprintf(pattern, sizeof pattern, "\n%04x  ", vendor);
  size_t lineStart;
  if (text.starts_with(pattern + 1)) {
    lineStart = 0;
  } else {
    const void* found = ::memmem(m_data, m_size, pattern, 7);
    if (!found) return std::nullopt;
    lineStart = static_cast<size_t>(static_cast<const char*>(found) - m_data) + 1;
  }

  auto lineAt = [&](size_t start) {
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  };
  Names names;
  names.Vendor = NameAfterId(lineAt(lineStart), 4);

  char deviceId[8];
  std::snprintf(deviceId, sizeof deviceId, "%04x", device);
  size_t position = lineStart + lineAt(lineStart).size() + 1;
  while (position < text.size()) {
    const std::string_view line = lineAt(position);
    position += line.size() + 1;
    if (line.starts_with('#') || line.starts_with("\t\t")) continue;
    if (!line.starts_with('\t')) break;  // the next vendor or section
    if (line.size() >= 5 && line.substr(1, 4) == deviceId) {
      names.Device = NameAfterId(line, 5);
      break;
    }
  }
  return names;
}

}  // namespace quellor
