#pragma once

// Looking up the generated tables of EmbeddedPngs.h; internal to res/.
#include <algorithm>
#include <span>

namespace quellor {

// Resource ids are 16-bit; a caller may hand over a wider integer.
constexpr unsigned ResourceId(unsigned id) { return id & 0xFFFFu; }

// The entry for `id` in a table sorted by id, or nullptr.
template <typename Entry>
const Entry* FindById(std::span<const Entry> table, unsigned id) {
  const unsigned wanted = ResourceId(id);
  const auto found = std::lower_bound(table.begin(), table.end(), wanted,
                                      [](const Entry& entry, unsigned key) { return entry.id < key; });
  return found != table.end() && found->id == wanted ? &*found : nullptr;
}

}  // namespace quellor
