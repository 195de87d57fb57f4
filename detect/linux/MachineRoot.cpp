#include "detect/linux/MachineRoot.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <vector>

namespace quellor {

namespace {

// As the kernel's own limit on links followed in one lookup (MAXSYMLINKS).
constexpr int kMaximumLinks = 40;
constexpr int kAlwaysFlags = O_CLOEXEC | O_NOCTTY;

// openat2 refuses O_PATH with any flag beyond O_DIRECTORY, O_NOFOLLOW and
// O_CLOEXEC (EINVAL), and O_NOCTTY means nothing to a path descriptor.
std::uint64_t KernelOpenFlags(int flags) {
  return static_cast<std::uint64_t>((flags & O_PATH) ? flags | O_CLOEXEC : flags | kAlwaysFlags);
}

std::string_view WithoutLeadingSlashes(std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  return path;
}

// Adds the components of `path` to `pending`, which holds the components
// still to resolve in reverse order (the next one at the back).
void PushComponents(std::vector<std::string>& pending, std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) pending.emplace_back(*part);
}

// The directories entered below the root, each held open; ".." leaves the
// innermost one and never the root itself.
class DirectoryStack {
 public:
  explicit DirectoryStack(int rootFd) : m_rootFd(rootFd) {}
  ~DirectoryStack() { Reset(); }
  DirectoryStack(const DirectoryStack&) = delete;
  DirectoryStack& operator=(const DirectoryStack&) = delete;

  int Current() const { return m_fds.empty() ? m_rootFd : m_fds.back(); }
  void Enter(int fd) { m_fds.push_back(fd); }
  void Leave() {
    if (m_fds.empty()) return;
    ::close(m_fds.back());
    m_fds.pop_back();
  }
  void Reset() {
    while (!m_fds.empty()) Leave();
  }

 private:
  int m_rootFd;
  std::vector<int> m_fds;
};

bool ReadLink(int directoryFd, const std::string& name, std::string& target) {
  char buffer[4096];
  const ssize_t length = ::readlinkat(directoryFd, name.c_str(), buffer, sizeof buffer);
  if (length < 0) return false;
  if (static_cast<size_t>(length) == sizeof buffer) {
    errno = ENAMETOOLONG;
    return false;
  }
  target.assign(buffer, static_cast<size_t>(length));
  if (target.empty()) {
    errno = ENOENT;
    return false;
  }
  return true;
}

bool IsSymbolicLink(int directoryFd, const std::string& name) {
  struct stat status;
  return ::fstatat(directoryFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

// Whether openat2 with RESOLVE_IN_ROOT works here; asked once per process.
bool KernelResolvesInRoot() {
  static const bool available = [] {
    const int fd = OpenInRootWithKernel(AT_FDCWD, "/", O_PATH);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }();
  return available;
}

}  // namespace

int OpenInRootWithKernel(int rootFd, std::string_view relative, int flags) {
  relative = WithoutLeadingSlashes(relative);
  const std::string path = relative.empty() ? std::string(".") : std::string(relative);
  open_how how{};
  how.flags = KernelOpenFlags(flags);
  how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
  // EAGAIN means a rename raced with a ".." step; the kernel asks for a retry.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const long fd = ::syscall(SYS_openat2, rootFd, path.c_str(), &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno != EAGAIN) break;
  }
  return -1;
}

int OpenInRootByComponents(int rootFd, std::string_view relative, int flags) {
  std::vector<std::string> pending;
  PushComponents(pending, relative);
  DirectoryStack directories(rootFd);
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      directories.Leave();
      continue;
    }
    // Only the very last component is opened as asked; every other one must
    // be a directory (or a link to one) and is held by an O_PATH descriptor.
    const bool last = pending.empty();
    const int fd = last ? ::openat(directories.Current(), name.c_str(), flags | O_NOFOLLOW | kAlwaysFlags)
                        : ::openat(directories.Current(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      if (last && (flags & O_PATH) == 0) return fd;
      struct stat status;
      if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
      }
      if (!S_ISLNK(status.st_mode)) {
        if (last) return fd;
        if (!S_ISDIR(status.st_mode)) {
          ::close(fd);
          errno = ENOTDIR;
          return -1;
        }
        directories.Enter(fd);
        continue;
      }
      ::close(fd);  // a link opened as itself (O_PATH | O_NOFOLLOW): follow it below
    } else if ((errno != ELOOP && errno != ENOTDIR) || !IsSymbolicLink(directories.Current(), name)) {
      return -1;
    }
    if (++links > kMaximumLinks) {
      errno = ELOOP;
      return -1;
    }
    std::string target;
    if (!ReadLink(directories.Current(), name, target)) return -1;
    if (target.starts_with('/')) directories.Reset();  // absolute: from the root again
    PushComponents(pending, target);
  }
  return ::openat(directories.Current(), ".", flags | kAlwaysFlags);
}

int OpenBelowWithoutLinks(int directoryFd, std::string_view relative, int flags) {
  const std::string path(relative);
  if (KernelResolvesInRoot()) {
    open_how how{};
    how.flags = KernelOpenFlags(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, directoryFd, path.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
  }
  std::vector<std::string> pending;
  PushComponents(pending, relative);
  DirectoryStack directories(directoryFd);
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (name == "..") {
      errno = EXDEV;  // as RESOLVE_BENEATH reports it
      return -1;
    }
    if (name == ".") continue;
    if (pending.empty()) {
      return ::openat(directories.Current(), name.c_str(), flags | O_NOFOLLOW | kAlwaysFlags);
    }
    const int fd = ::openat(directories.Current(), name.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    directories.Enter(fd);
  }
  return ::openat(directories.Current(), ".", flags | kAlwaysFlags);
}

struct MachineRoot::Handle {
  explicit Handle(std::filesystem::path directory) : path(std::move(directory)) {
    fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      error = errno;
      return;
    }
    struct stat own, system;
    whole = ::fstat(fd, &own) == 0 && ::stat("/", &system) == 0 && own.st_dev == system.st_dev &&
            own.st_ino == system.st_ino;
  }
  ~Handle() {
    if (fd >= 0) ::close(fd);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  std::filesystem::path path;
  int fd = -1;
  int error = 0;
  bool whole = false;  // the directory is this machine's "/"
};

MachineRoot::MachineRoot(const std::filesystem::path& directory)
    : m_handle(std::make_shared<const Handle>(directory)) {}

const std::filesystem::path& MachineRoot::Path() const { return m_handle->path; }

int MachineRoot::OpenError() const { return m_handle->error; }

MachinePath MachineRoot::operator/(std::string_view relative) const {
  return MachinePath(*this, std::string(WithoutLeadingSlashes(relative)));
}

int MachineRoot::Open(std::string_view relative, int flags) const {
  const Handle& handle = *m_handle;
  if (handle.fd < 0) {
    errno = handle.error;
    return -1;
  }
  relative = WithoutLeadingSlashes(relative);
  if (handle.whole) {
    // This machine's own root: ordinary resolution is resolution in the root.
    const std::string path = relative.empty() ? std::string(".") : std::string(relative);
    return ::openat(handle.fd, path.c_str(), flags | kAlwaysFlags);
  }
  if (KernelResolvesInRoot()) {
    const int fd = OpenInRootWithKernel(handle.fd, relative, flags);
    if (fd >= 0 || (errno != ENOSYS && errno != EAGAIN)) return fd;
  }
  return OpenInRootByComponents(handle.fd, relative, flags);
}

namespace {

// The directory part and the last component of a relative path.
std::pair<std::string_view, std::string> SplitLast(std::string_view relative) {
  relative = WithoutLeadingSlashes(relative);
  while (relative.ends_with('/')) relative.remove_suffix(1);
  const size_t slash = relative.rfind('/');
  if (slash == std::string_view::npos) return {std::string_view(), std::string(relative)};
  return {relative.substr(0, slash), std::string(relative.substr(slash + 1))};
}

bool NamesItsDirectory(const std::string& name) { return name.empty() || name == "." || name == ".."; }

}  // namespace

bool MachineRoot::EntryExists(std::string_view relative) const {
  const auto [parent, name] = SplitLast(relative);
  if (NamesItsDirectory(name)) {
    const int fd = Open(relative, O_PATH);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }
  const int parentFd = Open(parent, O_PATH | O_DIRECTORY);
  if (parentFd < 0) return false;
  struct stat status;
  const bool exists = ::fstatat(parentFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
  ::close(parentFd);
  return exists;
}

std::optional<std::string> MachineRoot::LinkText(std::string_view relative) const {
  const auto [parent, name] = SplitLast(relative);
  if (NamesItsDirectory(name)) return std::nullopt;
  const int parentFd = Open(parent, O_PATH | O_DIRECTORY);
  if (parentFd < 0) return std::nullopt;
  std::string text;
  const bool isLink = ReadLink(parentFd, name, text);
  ::close(parentFd);
  if (!isLink) return std::nullopt;
  return text;
}

MachinePath MachinePath::operator/(std::string_view name) const {
  name = WithoutLeadingSlashes(name);
  if (m_relative.empty()) return MachinePath(m_root, std::string(name));
  return MachinePath(m_root, m_relative + "/" + std::string(name));
}

std::string MachinePath::string() const {
  if (m_relative.empty()) return m_root.Path().string();
  return (m_root.Path() / m_relative).string();
}

}  // namespace quellor
