#pragma once

#include "platform/FdWatch.h"

#include <map>

namespace quellor {

// The headless twin's file descriptor watches: served only when asked to,
// so a test without them keeps a loop that never waits in real time.
class CHeadlessFdWatches : public IFdWatchService {
 public:
  FdWatchId AddFdWatch(int fd, std::function<void()> ready) override;
  void RemoveFdWatch(FdWatchId id) override;

  // Waits up to `timeoutMs` real milliseconds (0: not at all) for watched
  // descriptors and runs the callbacks of those that are ready. Returns
  // whether any ran.
  bool Poll(int timeoutMs);

 private:
  struct Watch {
    int fd;
    std::function<void()> ready;
  };
  std::map<FdWatchId, Watch> m_watches;
  FdWatchId m_nextId = 1;
};

}  // namespace quellor
