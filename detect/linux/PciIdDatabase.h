#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quellor {

// Vendor and device names from the PCI ID database (the pci.ids text format:
// a vendor line "vvvv  Name" at the start of a line, then its device lines
// "\tdddd  Name" and subsystem lines "\t\t...").
// The file is large (over a megabyte) and most lookups need one vendor, so it
// is mapped, not read, on the first lookup, and each lookup searches for the
// vendor's line and stops at the end of that vendor's block.
class PciIdDatabase {
 public:
  explicit PciIdDatabase(std::filesystem::path path) : m_path(std::move(path)) {}
  ~PciIdDatabase();
  PciIdDatabase(const PciIdDatabase&) = delete;
  PciIdDatabase& operator=(const PciIdDatabase&) = delete;

  struct Names {
    std::string Vendor;
    std::string Device;  // empty when the vendor is known but not the device
  };
  // nullopt when the file is missing or does not list the vendor.
  std::optional<Names> Lookup(std::uint16_t vendor, std::uint16_t device);

 private:
  bool Map();

  std::filesystem::path m_path;
  bool m_tried = false;
  const char* m_data = nullptr;
  size_t m_size = 0;
};

}  // namespace quellor
