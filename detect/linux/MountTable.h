#pragma once

#include <string>
#include <string_view>
#include <vector>
#include "detect/linux/MachineRoot.h"

namespace quellor {

// One line of proc/self/mountinfo (proc(5)): "id parent major:minor root
// mount-point options [tags] - type source super-options", with the kernel's
// octal escapes ("\040" for a space) undone.
struct MountEntry {
  std::string deviceNumber;  // "259:3"; "0:31" for btrfs, overlay, tmpfs
  std::string root;          // the directory of the filesystem mounted there
  std::string mountPoint;
  std::string type;          // "btrfs", "overlay"
  std::string source;        // "/dev/nvme0n1p3", "composefs"
  std::string superOptions;  // "ro,seclabel,lowerdir+=/run/...,datadir+=..."
};

// The mounts of proc/self/mountinfo below root, in the order listed; empty
// when it cannot be read.
std::vector<MountEntry> ReadMountTable(const MachineRoot& root);
std::vector<MountEntry> ParseMountTable(std::string_view text);

// The mount seen at `mountPoint`: a later mount there hides an earlier one.
// nullptr when nothing is mounted there.
const MountEntry* MountAt(const std::vector<MountEntry>& mounts, std::string_view mountPoint);

// The mount that holds the absolute `path`: the one at the longest mount
// point that is the path or a directory above it.
const MountEntry* MountHolding(const std::vector<MountEntry>& mounts, std::string_view path);

// The directories an overlay is made of, from its super options in the
// order the kernel lists them: the layers of lowerdir (":" between layers,
// "::" before the data-only layers composefs uses), each lowerdir+ and
// datadir+ of the newer mount interface, and upperdir. Empty for any other
// filesystem.
std::vector<std::string> OverlayDirectories(const MountEntry& mount);

}  // namespace quellor
