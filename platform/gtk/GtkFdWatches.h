#pragma once

#include "platform/FdWatch.h"

namespace quellor {

// File descriptors as sources of GLib's default main context, so they are
// served inside every nested loop like the rest of the backend's sources.
class CGtkFdWatches : public IFdWatchService {
 public:
  FdWatchId AddFdWatch(int fd, std::function<void()> ready) override;
  void RemoveFdWatch(FdWatchId id) override;
};

}  // namespace quellor
