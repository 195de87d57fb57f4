#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quellor {

class MachinePath;

// The directory that stands for "/" of the machine being described: "/"
// itself, or a tree copied from another machine or made for a test
// (quellor-report --root DIR). Every file below it is resolved as if the
// directory were the root of the file system: absolute symbolic links start
// again at the directory, ".." never climbs above it, and nothing outside it
// is ever opened. For "/" this is ordinary path resolution.
//
// Cheap to copy: copies share one open descriptor of the directory.
class MachineRoot {
 public:
  // Opens the directory; a directory that cannot be opened gives a root in
  // which every open fails with the error of that first open.
  // Implicit, so that a plain path can be handed to whatever reads below a root.
  MachineRoot(const std::filesystem::path& directory);  // NOLINT(google-explicit-constructor)
  MachineRoot(const char* directory) : MachineRoot(std::filesystem::path(directory)) {}  // NOLINT

  const std::filesystem::path& Path() const;
  // 0 when the directory is open, else the errno of opening it.
  int OpenError() const;

  MachinePath operator/(std::string_view relative) const;

  // Opens `relative` (a path below the root; a leading "/" is ignored) with
  // open(2) flags; O_CLOEXEC and O_NOCTTY are always added. Returns the
  // descriptor, or -1 with errno set.
  int Open(std::string_view relative, int flags) const;

  // Whether the entry itself exists, also a symbolic link whose target does
  // not (lstat semantics for the last component).
  bool EntryExists(std::string_view relative) const;

  // The text of the symbolic link `relative` itself (readlink semantics for
  // the last component); nullopt when it is no link. Links longer than any
  // sysfs link give nullopt too.
  std::optional<std::string> LinkText(std::string_view relative) const;

 private:
  struct Handle;
  std::shared_ptr<const Handle> m_handle;
};

// A path below a MachineRoot; keeps its root alive. string() gives the path
// as a person would find it (the root's path joined with the relative part),
// for messages.
class MachinePath {
 public:
  MachinePath(MachineRoot root, std::string relative) : m_root(std::move(root)), m_relative(std::move(relative)) {}

  MachinePath operator/(std::string_view name) const;
  std::string string() const;
  const MachineRoot& Root() const { return m_root; }
  const std::string& Relative() const { return m_relative; }
  int Open(int flags) const { return m_root.Open(m_relative, flags); }
  bool Exists() const { return m_root.EntryExists(m_relative); }
  std::optional<std::string> LinkText() const { return m_root.LinkText(m_relative); }

 private:
  MachineRoot m_root;
  std::string m_relative;
};

// The two ways of resolving a path inside a root directory (rootFd, opened
// with O_PATH or O_RDONLY and O_DIRECTORY), exposed so that tests can hold
// both to the same cases:
// the kernel's openat2(2) with RESOLVE_IN_ROOT (Linux 5.6 and later); -1 with
// errno ENOSYS where the kernel or a seccomp filter does not offer it.
int OpenInRootWithKernel(int rootFd, std::string_view relative, int flags);
// one component at a time with O_NOFOLLOW, reading and following each
// symbolic link ourselves (at most 40, then ELOOP), for older kernels.
int OpenInRootByComponents(int rootFd, std::string_view relative, int flags);

// Opens `relative` below a directory already opened inside a root, following
// no symbolic link at all and refusing "..": for walks over many entries of
// one sysfs directory, where a lookup from the root each time would cost.
// openat2 with RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS, else one component
// at a time with O_NOFOLLOW.
int OpenBelowWithoutLinks(int directoryFd, std::string_view relative, int flags);

}  // namespace quellor
