#pragma once

#include "detect/linux/MachineRoot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellor {

// Vendor and device names from the PCI ID database (the pci.ids text format:
// a vendor line "vvvv  Name" at the start of a line, then its device lines
// "\tdddd  Name" and subsystem lines "\t\t...").
// The file is large (over a megabyte) and a run needs a name or two, so it is
// mapped, not read, on the first lookup, and a lookup touches a few dozen
// lines of it: vendors and the devices of a vendor are sorted by id, so both
// are found by bisection. The lines between a vendor line and the
// device line found are all read, to be sure that no other vendor's block
// starts between them. A file larger than kMaximumSize counts as missing.
class PciIdDatabase {
 public:
  explicit PciIdDatabase(MachinePath path) : m_path(std::move(path)) {}
  ~PciIdDatabase();
  PciIdDatabase(const PciIdDatabase&) = delete;
  PciIdDatabase& operator=(const PciIdDatabase&) = delete;

  // Sixteen times the size of today's database.
  static constexpr size_t kMaximumSize = 1 << 24;

  struct Names {
    std::string vendor;
    std::string device;  // empty when the vendor is known but not the device
  };
  // nullopt when the file is missing or does not list the vendor.
  std::optional<Names> Lookup(std::uint16_t vendor, std::uint16_t device);

  // The same lookup in the text of a database.
  static std::optional<Names> LookupInText(std::string_view text, std::uint16_t vendor, std::uint16_t device);

 private:
  bool Map();

  MachinePath m_path;
  bool m_tried = false;
  const char* m_data = nullptr;
  size_t m_size = 0;
};

}  // namespace quellor
