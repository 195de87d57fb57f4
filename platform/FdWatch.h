#pragma once

#include <functional>

namespace quellor {

// Watching a file descriptor from the user-interface thread: what a helper
// process's socket needs of the main loop.
using FdWatchId = unsigned;

class IFdWatchService {
 public:
  virtual ~IFdWatchService() = default;

  // Calls `ready` on the user-interface thread, in every loop that runs
  // (nested modal loops too), whenever `fd` can be read, has hung up or has
  // failed; the callback reads until it would block. Returns a non-zero id.
  virtual FdWatchId AddFdWatch(int fd, std::function<void()> ready) = 0;
  // Stops the watch; allowed from inside its own callback. Unknown ids are
  // ignored.
  virtual void RemoveFdWatch(FdWatchId id) = 0;
};

}  // namespace quellor
