#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

// Lookups in udev's compiled hardware database, hwdb.bin (systemd's on-disk
// trie, signature "KSLPHHRH"): the properties whose glob patterns match a
// modalias such as "pci:v00008086d00009A49sv...". This is where udev takes
// ID_VENDOR_FROM_DATABASE and ID_MODEL_FROM_DATABASE from, and it knows
// devices newer than the pci.ids that a distribution ships.
// The file is mapped on the first lookup; every offset is checked against
// its size, so a damaged file gives no properties rather than a crash.
class UdevHardwareDatabase {
 public:
  // Looks for the first readable hwdb.bin below root in udev's search order.
  explicit UdevHardwareDatabase(std::filesystem::path root) : m_root(std::move(root)) {}
  ~UdevHardwareDatabase();
  UdevHardwareDatabase(const UdevHardwareDatabase&) = delete;
  UdevHardwareDatabase& operator=(const UdevHardwareDatabase&) = delete;

  // Every property of every matching pattern; where several patterns give
  // the same key, the most specific (found last) wins.
  std::map<std::string, std::string> Lookup(std::string_view modalias);

 private:
  struct Node;
  bool Map();
  bool ReadNode(std::uint64_t offset, Node& node) const;
  const char* StringAt(std::uint64_t offset) const;
  std::uint64_t FindChild(const Node& node, char c) const;
  void AddValues(const Node& node, std::map<std::string, std::string>& properties) const;
  void MatchGlobs(std::uint64_t nodeOffset, size_t prefixStart, std::string& pattern,
                  const char* search, std::map<std::string, std::string>& properties,
                  int depth) const;

  std::filesystem::path m_root;
  bool m_tried = false;
  const unsigned char* m_data = nullptr;
  size_t m_size = 0;
  std::uint64_t m_nodeSize = 0, m_childSize = 0, m_valueSize = 0, m_rootOffset = 0;
};

}  // namespace quellor
