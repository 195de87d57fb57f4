#pragma once

#include "detect/linux/SystemFacts.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

struct VideoAdapterFacts {
  std::string Caption;
  std::uint64_t MemoryBytes = 0;  // 0 when unknown
};

// The PCI display controllers (class 0x03xxxx under sys/bus/pci/devices) in
// bus order.
// Caption: NVIDIA's marketing name (proc/driver/nvidia/gpus/<address>/
// information, "Model:"), else "<vendor> <device>" from pci.ids
// (usr/share/misc/pci.ids, usr/share/hwdata/pci.ids), else the names that
// udev's hardware database gives the device's modalias (hwdb.bin, or what
// udev recorded from it in run/udev/data/+pci:<address>), else the ids as
// "vvvv:dddd" in hex.
// Memory: amdgpu's mem_info_vram_total, else NVML, else the largest
// prefetchable memory BAR of the PCI resource file, else 0.
std::vector<VideoAdapterFacts> ProbeVideoAdapters(const std::filesystem::path& root,
                                                  const ISystemFacts& facts);

// The size of the largest prefetchable memory BAR in a sysfs PCI "resource"
// file (lines "start end flags" in hex; the first six lines are the BARs).
std::uint64_t LargestPrefetchableBar(std::string_view resourceText);

}  // namespace quellor
