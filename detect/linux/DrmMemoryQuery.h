#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace quellor {

// The local memory of the GPU behind an open DRM render node: the driver's
// name from DRM_IOCTL_VERSION chooses the query, i915's
// DRM_I915_QUERY_MEMORY_REGIONS or xe's DRM_XE_DEVICE_QUERY_MEM_REGIONS, and
// the sizes of its device-memory regions are added up. nullopt for other
// drivers, for a GPU with system memory only, or when a call fails.
std::optional<std::uint64_t> QueryDrmLocalMemory(int renderNode);

// The two replies, as the kernel writes them (native byte order):
// i915: struct drm_i915_query_memory_regions, a 16-byte header whose first
// u32 counts 88-byte regions; a region starts with its u16 memory class
// (1: device) and holds its probed size as the u64 at offset 8.
std::optional<std::uint64_t> LocalMemoryOfI915Regions(std::span<const unsigned char> reply);
// xe: struct drm_xe_query_mem_regions, an 8-byte header whose first u32
// counts 88-byte regions; a region starts with its u16 memory class
// (1: VRAM) and holds its total size as the u64 at offset 8.
std::optional<std::uint64_t> LocalMemoryOfXeRegions(std::span<const unsigned char> reply);

}  // namespace quellor
