#pragma once

#include <string>
#include "detect/linux/MachineRoot.h"

namespace quellor {

// The hardware address of the machine's first network adapter as twelve
// capital hex digits ("001A2B3C4D5E"), or "" when there is none. First is:
// the lowest-ifindex interface of sys/class/net of type Ethernet (1) that has
// a device link (a real adapter, not a bridge, veth or tunnel) and a non-zero
// address; else the lowest-ifindex interface that is not loopback and has a
// 6-byte address.
std::string ReadAdapterAddress(const MachineRoot& root);

}  // namespace quellor
