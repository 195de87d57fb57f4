#include "detect/linux/UdevHardwareDatabase.h"

#include "detect/linux/GlobPattern.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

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
// Pattern matching per lookup, in units of pattern length times text length:
// a real lookup needs well under a million.
constexpr std::uint64_t kMatchingBudget = 1 << 26;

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

// One lookup's state and what it may still spend.
struct UdevHardwareDatabase::Walk {
  std::string pattern;
  std::map<std::string, std::string> properties;
  std::uint64_t nodesLeft = 0;
  std::uint64_t matchingLeft = kMatchingBudget;
};

UdevHardwareDatabase::UdevHardwareDatabase(ImageTag, std::string_view image) : m_root("/") {
  m_tried = true;
  UseImage(reinterpret_cast<const unsigned char*>(image.data()), image.size());
}

UdevHardwareDatabase UdevHardwareDatabase::FromImage(std::string_view image) {
  return UdevHardwareDatabase(ImageTag{}, image);
}

UdevHardwareDatabase::~UdevHardwareDatabase() { Unmap(); }

void UdevHardwareDatabase::Unmap() {
  if (m_mapped) ::munmap(const_cast<unsigned char*>(m_data), m_size);
  m_mapped = false;
  m_data = nullptr;
  m_size = 0;
}

bool UdevHardwareDatabase::UseImage(const unsigned char* data, size_t size) {
  if (size < kHeaderSize || size > kMaximumSize) return false;
  m_nodeSize = Little64(data + 32);
  m_childSize = Little64(data + 40);
  m_valueSize = Little64(data + 48);
  m_rootOffset = Little64(data + 56);
  const bool valid = std::memcmp(data, kSignature, sizeof kSignature) == 0 && m_nodeSize >= kMinimumNodeSize &&
                     m_childSize >= kMinimumChildSize && m_valueSize >= kMinimumValueSize && m_nodeSize < 4096 &&
                     m_childSize < 4096 && m_valueSize < 4096;
  if (!valid) return false;
  m_data = data;
  m_size = size;
  return true;
}

bool UdevHardwareDatabase::Map() {
  if (m_tried) return m_data != nullptr;
  m_tried = true;
  for (const char* relative : kSearchPaths) {
    const int fd = m_root.Open(relative, O_RDONLY | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat status;
    void* data = MAP_FAILED;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_size) >= kHeaderSize &&
        static_cast<std::uint64_t>(status.st_size) <= kMaximumSize) {
      data = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (data == MAP_FAILED) continue;
    if (UseImage(static_cast<const unsigned char*>(data), static_cast<size_t>(status.st_size))) {
      m_mapped = true;
      return true;
    }
    ::munmap(data, static_cast<size_t>(status.st_size));  // not a hwdb: try the next path
  }
  return false;
}

bool UdevHardwareDatabase::ReadNode(std::uint64_t offset, Node& node, Walk& walk) const {
  if (walk.nodesLeft == 0) return false;
  --walk.nodesLeft;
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

std::optional<std::string_view> UdevHardwareDatabase::StringAt(std::uint64_t offset) const {
  if (offset == 0) return std::string_view();
  if (offset >= m_size) return std::nullopt;
  const size_t room = std::min<size_t>(m_size - offset, kMaximumTextLength + 1);
  const void* end = std::memchr(m_data + offset, '\0', room);
  if (!end) return std::nullopt;
  const char* begin = reinterpret_cast<const char*>(m_data + offset);
  return std::string_view(begin, static_cast<size_t>(static_cast<const char*>(end) - begin));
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

bool UdevHardwareDatabase::AddValues(const Node& node, Walk& walk) const {
  const unsigned char* values = m_data + node.offset + m_nodeSize + node.childCount * m_childSize;
  for (std::uint64_t i = 0; i < node.valueCount; ++i) {
    const unsigned char* entry = values + i * m_valueSize;
    std::optional<std::string_view> key = StringAt(Little64(entry));
    const std::optional<std::string_view> value = StringAt(Little64(entry + 8));
    if (!key || !value) return false;
    // Property keys are stored with a leading space; older files lack it.
    if (key->starts_with(' ')) key->remove_prefix(1);
    if (key->empty()) continue;
    walk.properties[std::string(*key)] = std::string(*value);
    if (walk.properties.size() > kMaximumProperties) return false;
  }
  return true;
}

bool UdevHardwareDatabase::MatchGlobs(std::uint64_t nodeOffset, size_t prefixStart, std::string_view search,
                                      Walk& walk) const {
  // From a glob character on, each pattern of the subtree is matched whole
  // against the rest of the modalias.
  Node node;
  if (!ReadNode(nodeOffset, node, walk)) return false;
  const size_t patternLength = walk.pattern.size();
  const std::optional<std::string_view> prefix = StringAt(node.prefixOffset);
  if (!prefix) return false;
  if (prefixStart <= prefix->size()) walk.pattern += prefix->substr(prefixStart);
  if (walk.pattern.size() > kMaximumTextLength) return false;
  const unsigned char* children = m_data + node.offset + m_nodeSize;
  for (std::uint64_t i = 0; i < node.childCount; ++i) {
    const unsigned char* entry = children + i * m_childSize;
    walk.pattern.push_back(static_cast<char>(entry[0]));
    if (!MatchGlobs(Little64(entry + 8), 0, search, walk)) return false;
    walk.pattern.pop_back();
  }
  if (node.valueCount > 0) {
    const std::uint64_t cost = (walk.pattern.size() + 1) * (search.size() + 1);
    if (cost > walk.matchingLeft) return false;
    walk.matchingLeft -= cost;
    if (MatchesGlob(walk.pattern, search) && !AddValues(node, walk)) return false;
  }
  walk.pattern.resize(patternLength);
  return true;
}

std::map<std::string, std::string> UdevHardwareDatabase::Lookup(std::string_view modalias) {
  if (modalias.size() > kMaximumTextLength ||
      modalias.find_first_of(std::string_view("*?[\0", 4)) != std::string_view::npos) {
    return {};
  }
  if (!Map()) return {};

  // Walks the trie along the modalias; where a node's prefix or a child
  // starts a glob, the patterns of that subtree, from the glob on, are
  // matched against the rest of the modalias (as udev does). A trie is a
  // tree, so no lookup visits a node twice.
  Walk walk;
  walk.nodesLeft = (m_size - kHeaderSize) / m_nodeSize + 1;
  bool damaged = false;
  std::uint64_t offset = m_rootOffset;
  size_t i = 0;
  while (!damaged) {
    Node node;
    const std::optional<std::string_view> prefix =
        ReadNode(offset, node, walk) ? StringAt(node.prefixOffset) : std::nullopt;
    if (!prefix) {
      damaged = true;
      break;
    }
    size_t p = 0;
    bool stop = false;
    for (; p < prefix->size(); ++p) {
      if (IsGlob((*prefix)[p])) {
        ++walk.nodesLeft;  // the node is walked again as the subtree's top
        damaged = !MatchGlobs(offset, p, modalias.substr(std::min(i + p, modalias.size())), walk);
        stop = true;
        break;
      }
      if (i + p >= modalias.size() || (*prefix)[p] != modalias[i + p]) {
        stop = true;
        break;
      }
    }
    if (stop) break;
    i += p;
    for (char glob : {'*', '?', '['}) {
      if (const std::uint64_t child = FindChild(node, glob); child != 0 && !damaged) {
        walk.pattern.push_back(glob);
        damaged = !MatchGlobs(child, 0, modalias.substr(i), walk);
        walk.pattern.pop_back();
      }
    }
    if (damaged) break;
    if (i == modalias.size()) {
      damaged = !AddValues(node, walk);
      break;
    }
    offset = FindChild(node, modalias[i]);
    if (offset == 0) break;
    ++i;
  }
  if (damaged) {
    // A damaged file is no database: later lookups find nothing either.
    m_damaged = true;
    Unmap();
    return {};
  }
  return std::move(walk.properties);
}

}  // namespace quellor
