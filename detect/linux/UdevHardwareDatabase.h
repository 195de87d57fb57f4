#pragma once

#include "detect/linux/MachineRoot.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

// Lookups in udev's compiled hardware database, hwdb.bin (systemd's on-disk
// trie, signature "KSLPHHRH"): the properties whose glob patterns match a
// modalias such as "pci:v00008086d00009A49sv...". This is where udev takes
// ID_VENDOR_FROM_DATABASE and ID_MODEL_FROM_DATABASE from, and it knows
// devices newer than the pci.ids that a distribution ships.
// The file is mapped on the first lookup. Every offset is checked against
// its size, and a lookup's work and memory are bounded: a trie visits each
// node once, so a lookup that visits more nodes than the file can hold (a
// node that points back at itself), builds a pattern longer than any
// modalias, or meets a string without its end, has found a damaged file. A
// damaged file, or one larger than kMaximumSize, counts as absent from then on.
class UdevHardwareDatabase {
 public:
  // Looks for the first readable hwdb.bin below root in udev's search order.
  explicit UdevHardwareDatabase(MachineRoot root) : m_root(std::move(root)) {}
  ~UdevHardwareDatabase();
  UdevHardwareDatabase(const UdevHardwareDatabase&) = delete;
  UdevHardwareDatabase& operator=(const UdevHardwareDatabase&) = delete;

  // A database over the bytes of a hwdb.bin held by the caller, who keeps
  // them alive as long as the database.
  static UdevHardwareDatabase FromImage(std::string_view image);

  // Four times today's database.
  static constexpr size_t kMaximumSize = 1 << 26;
  // Longer than any modalias or pattern (DMI modaliases run to a few hundred
  // characters), property key or value.
  static constexpr size_t kMaximumTextLength = 1024;
  // More than any device gets.
  static constexpr size_t kMaximumProperties = 256;

  // Every property of every matching pattern; where several patterns give
  // the same key, the most specific (found last) wins. A modalias holding a
  // glob character, or longer than kMaximumTextLength, matches nothing.
  std::map<std::string, std::string> Lookup(std::string_view modalias);

  // Whether a mapped database was found damaged by a lookup.
  bool IsDamaged() const { return m_damaged; }

 private:
  struct Node;
  struct Walk;
  struct ImageTag {};
  UdevHardwareDatabase(ImageTag, std::string_view image);
  bool Map();
  bool UseImage(const unsigned char* data, size_t size);
  bool ReadNode(std::uint64_t offset, Node& node, Walk& walk) const;
  std::optional<std::string_view> StringAt(std::uint64_t offset) const;
  std::uint64_t FindChild(const Node& node, char c) const;
  bool AddValues(const Node& node, Walk& walk) const;
  bool MatchGlobs(std::uint64_t nodeOffset, size_t prefixStart, std::string_view search, Walk& walk) const;
  void Unmap();

  MachineRoot m_root;
  bool m_tried = false;
  bool m_mapped = false;  // m_data is our own mapping
  bool m_damaged = false;
  const unsigned char* m_data = nullptr;
  size_t m_size = 0;
  std::uint64_t m_nodeSize = 0, m_childSize = 0, m_valueSize = 0, m_rootOffset = 0;
};

}  // namespace quellor
