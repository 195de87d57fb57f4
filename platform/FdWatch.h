#pragma once

#include "platform/Backend.h"

#include <functional>

namespace quellor {

// Watching a file descriptor from the user-interface thread: what a helper
// process's socket needs of the main loop. The backends of a system with
// descriptors (GTK, headless) offer it beside IPlatformBackend; code that
// needs it asks the installed backend for it (FdWatchServiceOf).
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

// The backend's descriptor watch, or nullptr where it has none.
inline IFdWatchService* FdWatchServiceOf(IPlatformBackend& backend) { return dynamic_cast<IFdWatchService*>(&backend); }

}  // namespace quellor
