#include "detect/linux/UdevHardwareDatabase.h"

#include <cstring>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quellor {

namespace {

// Header of hwdb.bin: signature[8], then little-endian 64-bit tool_version,
// file_size, header_size, node_size, child_entry_size, value_entry_size,
// nodes_root_off, nodes_len, strings_len.
constexpr size_t kHeaderSize = 80;
constexpr char kSignature[8] = {'K', 'S', 'L', 'P', 'H', 'H', 'R', 'H'};
// A node: prefix_off(8) children_count(1) padding(7) values_count(8).
// A child entry: c(1) padding(7) child_off(8). A value entry: key_off(8)
// value_off(8), in newer files followed by fields we do not use.
constexpr std::uint64_t kMinimumNodeSize = 24, kMinimumChildSize = 16, kMinimumValueSize = 16;
// Patterns are modalias globs, a few hundred characters at most.
constexpr int kMaximumDepth = 1024;

constexpr const char* kSearchPaths[] = {
    "etc/systemd/hwdb/hwdb.bin", "etc/udev/hwdb.bin",     "usr/lib/systemd/hwdb/hwdb.bin",
    "lib/systemd/hwdb/hwdb.bin", "usr/lib/udev/hwdb.bin", "lib/udev/hwdb.bin",
};

std::uint64_t Little64(const unsigned char* bytes) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

bool IsGlob(char c) { return c == '*' || c == '?' || c == '['; }

}  // namespace

struct UdevHardwareDatabase::Node {
  std::uint64_t offset = 0;
  std::uint64_t prefixOffset = 0;
  std::uint64_t childCount = 0;
  std::uint64_t valueCount = 0;
};

UdevHardwareDatabase::~UdevHardwareDatabase() {
  if (m_data) ::munmap(const_cast<unsigned char*>(m_data), m_size);
}

bool UdevHardwareDatabase::Map() {
  if (m_tried) return m_data != nullptr;
  m_tried = true;
  for (const char* relative : kSearchPaths) {
    const int fd = ::open((m_root / relative).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat status;
    void* data = MAP_FAILED;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<size_t>(status.st_size) >= kHeaderSize) {
      data = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (data == MAP_FAILED) continue;
    m_data = static_cast<const unsigned char*>(data);
    m_size = static_cast<size_t>(status.st_size);
    m_nodeSize = Little64(m_data + 32);
    m_childSize = Little64(m_data + 40);
    m_valueSize = Little64(m_data + 48);
    m_rootOffset = Little64(m_data + 56);
    const bool valid = std::memcmp(m_data, kSignature, sizeof kSignature) == 0 &&
                       m_nodeSize >= kMinimumNodeSize && m_childSize >= kMinimumChildSize &&
                       m_valueSize >= kMinimumValueSize && m_nodeSize < 4096 &&
                       m_childSize < 4096 && m_valueSize < 4096;
    if (valid) return true;
    ::munmap(const_cast<unsigned char*>(m_data), m_size);  // not a hwdb: try the next path
    m_data = nullptr;
    m_size = 0;
  }
  return false;
}

bool UdevHardwareDatabase::ReadNode(std::uint64_t offset, Node& node) const {
  if (offset < kHeaderSize || offset > m_size || m_size - offset < m_nodeSize) return false;
  const unsigned char* bytes = m_data + offset;
  node.offset = offset;
  node.prefixOffset = Little64(bytes);
  node.childCount = bytes[8];
  node.valueCount = Little64(bytes + 16);
  // Children and values must lie inside the file.
  const std::uint64_t room = (m_size - offset - m_nodeSize);
  if (node.childCount * m_childSize > room) return false;
  if (node.valueCount > (room - node.childCount * m_childSize) / m_valueSize) return false;
  return true;
}

const char* UdevHardwareDatabase::StringAt(std::uint64_t offset) const {
  if (offset == 0 || offset >= m_size) return "";
  const void* end = std::memchr(m_data + offset, '\0', m_size - offset);
  return end ? reinterpret_cast<const char*>(m_data + offset) : "";
}

std::uint64_t UdevHardwareDatabase::FindChild(const Node& node, char c) const {
  // Child entries are sorted by character.
  const unsigned char* children = m_data + node.offset + m_nodeSize;
  std::uint64_t low = 0, high = node.childCount;
  while (low < high) {
    const std::uint64_t middle = (low + high) / 2;
    const unsigned char* entry = children + middle * m_childSize;
    if (entry[0] == static_cast<unsigned char>(c)) return Little64(entry + 8);
    if (entry[0] < static_cast<unsigned char>(c)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return 0;
}

void UdevHardwareDatabase::AddValues(const Node& node,
                                     std::map<std::string, std::string>& properties) const {
  const unsigned char* values = m_data + node.offset + m_nodeSize + node.childCount * m_childSize;
  for (std::uint64_t i = 0; i < node.valueCount; ++i) {
    const unsigned char* entry = values + i * m_valueSize;
    std::string_view key = StringAt(Little64(entry));
    // Property keys are stored with a leading space; older files lack it.
    if (key.starts_with(' ')) key.remove_prefix(1);
    if (key.empty()) continue;
    properties[std::string(key)] = StringAt(Little64(entry + 8));
  }
}

void UdevHardwareDatabase::MatchGlobs(std::uint64_t nodeOffset, size_t prefixStart,
                                      std::string& pattern, const char* search,
                                      std::map<std::string, std::string>& properties,
                                      int depth) const {
  // From a glob character on, each pattern of the subtree is matched whole
  // against the rest of the modalias.
  Node node;
  if (depth > kMaximumDepth || !ReadNode(nodeOffset, node)) return;
  const size_t patternLength = pattern.size();
  const char* prefix = StringAt(node.prefixOffset);
  if (prefixStart <= std::strlen(prefix)) pattern += prefix + prefixStart;
  const unsigned char* children = m_data + node.offset + m_nodeSize;
  for (std::uint64_t i = 0; i < node.childCount; ++i) {
    const unsigned char* entry = children + i * m_childSize;
    pattern.push_back(static_cast<char>(entry[0]));
    MatchGlobs(Little64(entry + 8), 0, pattern, search, properties, depth + 1);
    pattern.pop_back();
  }
  if (node.valueCount > 0 && ::fnmatch(pattern.c_str(), search, 0) == 0) AddValues(node, properties);
  pattern.resize(patternLength);
}

std::map<std::string, std::string> UdevHardwareDatabase::Lookup(std::string_view modalias) {
  std::map<std::string, std::string> properties;
  if (!Map()) return properties;
  const std::string searchText(modalias);
  const char* search = searchText.c_str();

  // Walks the trie along the modalias; where a node's prefix or a child
  // starts a glob, the patterns of that subtree, from the glob on, are
  // matched with fnmatch against the rest of the modalias (as udev does).
  std::string pattern;
  std::uint64_t offset = m_rootOffset;
  size_t i = 0;
  for (int depth = 0; depth <= kMaximumDepth; ++depth) {
    Node node;
    if (!ReadNode(offset, node)) break;
    const char* prefix = StringAt(node.prefixOffset);
    size_t p = 0;
    bool mismatch = false;
    for (; prefix[p] != '\0'; ++p) {
      if (IsGlob(prefix[p])) {
        MatchGlobs(offset, p, pattern, search + i + p, properties, depth);
        return properties;
      }
      if (prefix[p] != search[i + p]) {
        mismatch = true;
        break;
      }
    }
    if (mismatch) break;
    i += p;
    for (char glob : {'*', '?', '['}) {
      if (const std::uint64_t child = FindChild(node, glob)) {
        pattern.push_back(glob);
        MatchGlobs(child, 0, pattern, search + i, properties, depth + 1);
        pattern.pop_back();
      }
    }
    if (search[i] == '\0') {
      AddValues(node, properties);
      break;
    }
    offset = FindChild(node, search[i]);
    if (offset == 0) break;
    ++i;
  }
  return properties;
}

}  // namespace quellor
