#pragma once

#include "detect/linux/MachineRoot.h"
#include "detect/linux/SystemFacts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quellor {

struct VideoAdapterFacts {
  std::string caption;
  // The adapter's own memory as its driver reports it; nullopt where no
  // driver says. Never a PCI aperture (BAR) size: that is only the window
  // the processor sees the memory through, 256 MiB on most cards.
  std::optional<std::uint64_t> memoryBytes;
};

// The display adapters, in the order that puts the card a player would name
// last (the summary names the last one):
// 1. DRM devices that are not PCI devices (ProbeDrmOnlyAdapters): display
//    engines without a render node (a board's display controller, Hyper-V's
//    synthetic video), then GPUs with one (a board's 3D core);
// 2. PCI display controllers (class 0x03 under sys/bus/pci/devices): first
//    the GPUs built into the processor, then those of other vendors (server
//    management controllers, virtual GPUs), then discrete cards.
//    Integrated are Intel and AMD GPUs on a root bus (bus 00) and AMD GPUs
//    that share their bus with a function of AMD's processor vendor id 1022
//    (an APU's GPU sits beside the processor's own security, USB and audio
//    functions, a Radeon card's bus holds only its own 1002 functions).
//    Discrete are NVIDIA's and all other Intel and AMD GPUs.
// Within a group, in bus (card) order.
// Caption of a PCI adapter: NVIDIA's marketing name (proc/driver/nvidia/
// gpus/<address>/information, "Model:"), else "<vendor> <device>" from
// pci.ids (usr/share/misc/pci.ids, usr/share/hwdata/pci.ids), else the names
// that udev's hardware database gives the device's modalias (hwdb.bin, or
// what udev recorded from it in run/udev/data/+pci:<address>), else the ids
// as "vvvv:dddd" in hex.
// Memory of a PCI adapter: amdgpu's mem_info_vram_total; for a GPU driven by
// NVIDIA's own driver (its proc/driver/nvidia entry), NVML; for a discrete
// Intel GPU, the local memory its driver reports on its render node
// (device/drm/renderD<n>); otherwise unknown.
std::vector<VideoAdapterFacts> ProbeVideoAdapters(const MachineRoot& root, const ISystemFacts& facts);

}  // namespace quellor
