#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quellor::survey {

// The survey's categories, in the order the page, the CSV and the JSON list
// them.
enum class Category {
  kOs,
  kArchitecture,
  kCpuVendor,
  kCpuModel,
  kLogicalProcessors,
  kCpuClock,
  kMemory,
  kMemoryModules,
  kGpuModel,
  kGpuVendor,
  kVideoMemory,
  kPrimaryGpu,
};
inline constexpr std::size_t kCategoryCount = 12;

// How a category's rows are ordered: by machines (most first), or in the
// order of the category's buckets (memory sizes, clock ranges, ...), which
// reads as a histogram.
enum class RowOrder { kByMachines, kByBucket };

struct CategoryInfo {
  Category category;
  std::string_view key;   // the data files' name: "os", "cpu_clock", ...
  std::string_view name;  // the page's name, in Chinese
  RowOrder order;
};

const std::array<CategoryInfo, kCategoryCount>& Categories();
const CategoryInfo& InfoOf(Category category);
std::optional<Category> CategoryOfKey(std::string_view key);

// The two items of every category that are not a fact of any one report:
// everything folded together (rows under the publishing threshold) and
// what a report did not say or said in a form no rule reads.
inline constexpr std::string_view kOtherItem = "其他";
inline constexpr std::string_view kUnknownItem = "未知";

// The rank of a bucket category's item among its buckets, for RowOrder::
// kByBucket; nullopt for an item that is no bucket of the category (such
// items, "其他" and "未知" among them, follow the buckets).
std::optional<long long> BucketRank(Category category, std::string_view item);

}  // namespace quellor::survey
