#pragma once

#include <string>
#include <vector>
#include "detect/linux/MachineRoot.h"

namespace quellor {

struct DrmOnlyAdapter {
  std::string caption;
  bool hasRenderNode = false;  // a GPU, not only a display engine
};

// The DRM devices (sys/class/drm/card<n>) that are not a PCI display
// controller, in card order: a board's display controller and GPU, Hyper-V's
// synthetic video, USB display adapters. Left out are PCI functions (a
// display controller is listed by its class instead, a compute card is no
// display adapter), cards below a PCI display controller (where the card
// belongs to a device its driver made, as virtio-gpu's does), the
// firmware's boot framebuffer (simpledrm and its kin,
// which stand for a GPU that is listed itself or has no driver yet) and
// devices that exist only in software (vgem, vkms: a platform or faux
// device that no firmware describes).
// Caption: Hyper-V's synthetic video by its VMBus class id, "Microsoft
// Hyper-V Video"; a device that the device tree describes by its first
// "compatible" entry ("brcm,2711-v3d"); a USB adapter by its manufacturer
// and product strings; else by its driver's name, else the device's.
std::vector<DrmOnlyAdapter> ProbeDrmOnlyAdapters(const MachineRoot& root);

}  // namespace quellor
