#include "detect/linux/DrmMemoryQuery.h"

#include <sys/ioctl.h>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace quellor {

namespace {

// The few structures of the DRM interface used here, declared from the
// kernel's DRM, i915 and xe interface documentation.
struct DrmVersion {
  int major, minor, patchLevel;
  size_t nameLength;
  char* name;
  size_t dateLength;
  char* date;
  size_t descriptionLength;
  char* description;
};

struct I915QueryItem {
  std::uint64_t queryId;
  std::int32_t length;  // 0 asks for the size; negative reports an error
  std::uint32_t flags;
  std::uint64_t data;
};

struct I915Query {
  std::uint32_t itemCount;
  std::uint32_t flags;
  std::uint64_t items;
};

struct XeDeviceQuery {
  std::uint64_t extensions;
  std::uint32_t query;
  std::uint32_t size;  // 0 asks for the size
  std::uint64_t data;
  std::uint64_t reserved[2];
};

constexpr char kDrmIoctlBase = 'd';
constexpr unsigned kDrmCommandBase = 0x40;
constexpr unsigned long kDrmIoctlVersion = _IOWR(kDrmIoctlBase, 0x00, DrmVersion);
constexpr unsigned long kI915IoctlQuery = _IOWR(kDrmIoctlBase, kDrmCommandBase + 0x39, I915Query);
constexpr unsigned long kXeIoctlDeviceQuery = _IOWR(kDrmIoctlBase, kDrmCommandBase + 0x00, XeDeviceQuery);
constexpr std::uint64_t kI915QueryMemoryRegions = 4;
constexpr std::uint32_t kXeQueryMemRegions = 1;
constexpr std::uint16_t kDeviceMemoryClass = 1;  // I915_MEMORY_CLASS_DEVICE, DRM_XE_MEM_REGION_CLASS_VRAM
constexpr size_t kRegionSize = 88;
// A reply is a header and a handful of regions; anything larger is no reply
// of these queries.
constexpr size_t kLargestReply = 1 << 16;

int Ioctl(int fd, unsigned long request, void* argument) {
  int result;
  do result = ::ioctl(fd, request, argument);
  while (result < 0 && errno == EINTR);
  return result;
}

std::optional<std::uint64_t> SumDeviceRegions(std::span<const unsigned char> reply, size_t headerSize) {
  if (reply.size() < headerSize) return std::nullopt;
  std::uint32_t count = 0;
  std::memcpy(&count, reply.data(), sizeof count);
  if (count > (reply.size() - headerSize) / kRegionSize) return std::nullopt;
  std::uint64_t total = 0;
  bool found = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const unsigned char* region = reply.data() + headerSize + i * kRegionSize;
    std::uint16_t memoryClass = 0;
    std::uint64_t size = 0;
    std::memcpy(&memoryClass, region, sizeof memoryClass);
    std::memcpy(&size, region + 8, sizeof size);
    if (memoryClass != kDeviceMemoryClass || size == 0) continue;
    total += size;
    found = true;
  }
  if (!found) return std::nullopt;
  return total;
}

std::optional<std::uint64_t> QueryI915(int fd) {
  I915QueryItem item{};
  item.queryId = kI915QueryMemoryRegions;
  I915Query query{1, 0, reinterpret_cast<std::uintptr_t>(&item)};
  if (Ioctl(fd, kI915IoctlQuery, &query) != 0 || item.length <= 0 || static_cast<size_t>(item.length) > kLargestReply) {
    return std::nullopt;
  }
  // The driver insists on zeroed reserved fields in the buffer it fills.
  std::vector<unsigned char> reply(static_cast<size_t>(item.length));
  item.data = reinterpret_cast<std::uintptr_t>(reply.data());
  if (Ioctl(fd, kI915IoctlQuery, &query) != 0 || item.length <= 0) return std::nullopt;
  reply.resize(std::min(reply.size(), static_cast<size_t>(item.length)));
  return LocalMemoryOfI915Regions(reply);
}

std::optional<std::uint64_t> QueryXe(int fd) {
  XeDeviceQuery query{};
  query.query = kXeQueryMemRegions;
  if (Ioctl(fd, kXeIoctlDeviceQuery, &query) != 0 || query.size == 0 || query.size > kLargestReply) {
    return std::nullopt;
  }
  std::vector<unsigned char> reply(query.size);
  query.data = reinterpret_cast<std::uintptr_t>(reply.data());
  if (Ioctl(fd, kXeIoctlDeviceQuery, &query) != 0) return std::nullopt;
  return LocalMemoryOfXeRegions(reply);
}

}  // namespace

std::optional<std::uint64_t> LocalMemoryOfI915Regions(std::span<const unsigned char> reply) {
  return SumDeviceRegions(reply, 16);
}

std::optional<std::uint64_t> LocalMemoryOfXeRegions(std::span<const unsigned char> reply) {
  return SumDeviceRegions(reply, 8);
}

std::optional<std::uint64_t> QueryDrmLocalMemory(int renderNode) {
  char name[32] = {};
  DrmVersion version{};
  version.nameLength = sizeof name - 1;
  version.name = name;
  if (Ioctl(renderNode, kDrmIoctlVersion, &version) != 0) return std::nullopt;
  const std::string_view driver(name, std::min(version.nameLength, sizeof name - 1));
  if (driver == "i915") return QueryI915(renderNode);
  if (driver == "xe") return QueryXe(renderNode);
  return std::nullopt;
}

}  // namespace quellor
