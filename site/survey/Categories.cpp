/*
 * Holds the table of survey categories, finds an entry by enum value or by key, and ranks bucket
 * labels so that they sort by size. BucketRank first asks the table whether the category is
 * ordered by bucket, then parses the number out of the label itself. There is no separate list of
 * labels, so a label's wording decides its place.
 */
#include "site/survey/Categories.h"

#include <cmath>

namespace quellor::survey {

const std::array<CategoryInfo, kCategoryCount>& Categories() {
  // Entries stand in the enum's order, because InfoOf uses the enum value as the index.
  static const std::array<CategoryInfo, kCategoryCount> categories = {{
      {Category::kOs, "os", "操作系统", RowOrder::kByMachines},
      {Category::kArchitecture, "architecture", "系统架构", RowOrder::kByMachines},
      {Category::kCpuVendor, "cpu_vendor", "处理器厂商", RowOrder::kByMachines},
      {Category::kCpuModel, "cpu_model", "处理器型号", RowOrder::kByMachines},
      {Category::kLogicalProcessors, "logical_processors", "逻辑处理器数", RowOrder::kByBucket},
      {Category::kCpuClock, "cpu_clock", "处理器主频", RowOrder::kByBucket},
      {Category::kMemory, "memory", "系统内存", RowOrder::kByBucket},
      {Category::kMemoryModules, "memory_modules", "内存条数", RowOrder::kByBucket},
      {Category::kGpuModel, "gpu_model", "显卡型号", RowOrder::kByMachines},
      {Category::kGpuVendor, "gpu_vendor", "显卡厂商", RowOrder::kByMachines},
      {Category::kVideoMemory, "video_memory", "显存", RowOrder::kByBucket},
      {Category::kPrimaryGpu, "primary_gpu", "主显卡类型", RowOrder::kByMachines},
  }};
  return categories;
}

const CategoryInfo& InfoOf(Category category) { return Categories()[static_cast<std::size_t>(category)]; }

std::optional<Category> CategoryOfKey(std::string_view key) {
  for (const CategoryInfo& info : Categories()) {
    if (info.key == key) return info.category;
  }
  return std::nullopt;
}

// The rank is the leading number in thousandths, plus 1 for a range or an open end: "3 GB" gives 3
// * 1024 * 1000 = 3072000 and "3-4 GB" gives 3072001.
std::optional<long long> BucketRank(Category category, std::string_view item) {
  if (InfoOf(category).order != RowOrder::kByBucket) return std::nullopt;
  // Every bucket's label starts with its lower bound or its nominal size
  // ("2-3", "2800-3199 MHz", "16G", "1.5 GB", "64 MB 及以下"), in megabytes
  // where it has a unit. A range or "this and more" sorts after the plain
  // bucket of the same number ("3 GB", "3-4 GB", ...).
  std::size_t i = 0;
  // Reads a number at i and leaves i behind it; a dot counts only when a digit follows.
  const auto number = [&] {
    double value = 0;
    const std::size_t start = i;
    for (; i < item.size() && item[i] >= '0' && item[i] <= '9'; ++i) value = value * 10 + (item[i] - '0');
    if (i > start && i + 1 < item.size() && item[i] == '.' && item[i + 1] >= '0' && item[i + 1] <= '9') {
      double scale = 0.1;
      for (++i; i < item.size() && item[i] >= '0' && item[i] <= '9'; ++i, scale /= 10) value += (item[i] - '0') * scale;
    }
    return i > start ? std::optional<double>(value) : std::nullopt;
  };
  std::optional<double> value = number();
  if (!value) return std::nullopt;
  bool wider = false;
  // The upper bound is read only to step over it, so that the unit behind it is found.
  if (i < item.size() && item[i] == '-') {
    ++i;
    wider = number().has_value();
  }
  std::string_view rest = item.substr(i);
  if (rest.starts_with("+")) {
    wider = true;
    rest.remove_prefix(1);
  }
  if (rest.starts_with(" ")) rest.remove_prefix(1);
  // Megabytes are the base unit, so "64 MB 及以下" stays 64 and sorts before "128 MB".
  if (rest.starts_with("G")) *value *= 1024;
  if (rest.ends_with("及以上")) wider = true;
  return std::llround(*value * 1000) + (wider ? 1 : 0);
}

}  // namespace quellor::survey
