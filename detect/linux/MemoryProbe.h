#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "detect/linux/MachineRoot.h"

namespace quellor {

struct MemoryModuleFacts {
  std::string tag;  // "Physical Memory <slot>"
  std::uint64_t capacityBytes = 0;
};

// The populated memory slots, from the best source that is readable:
// 1. udev's MEMORY_DEVICE_<n>_SIZE properties of the dmi/id device
//    (run/udev/data/+dmi:id), readable by every user; n counts every slot,
//    so an empty slot leaves a gap in the tags;
// 2. SMBIOS memory device structures (type 17) in sys/firmware/dmi/entries,
//    readable by root only;
// 3. one module "Physical Memory 0" holding the installed memory: online
//    blocks of sys/devices/system/memory times block_size_bytes (every block
//    counts as online without reading its state where proc/zoneinfo's
//    present pages prove it);
// 4. on a kernel without memory hotplug (no memory blocks), one module
//    "Physical Memory 0" of proc/meminfo's MemTotal. That total lacks what
//    firmware and kernel reserved, so it reads a few percent below the
//    installed size; it is still far better than nothing.
std::vector<MemoryModuleFacts> ProbeMemoryModules(const MachineRoot& root);

// The size in bytes of an SMBIOS type 17 structure (its formatted area as
// sysfs "raw" gives it); 0 for an empty slot or an unknown size.
std::uint64_t SmbiosMemoryDeviceSize(std::string_view raw);

}  // namespace quellor
