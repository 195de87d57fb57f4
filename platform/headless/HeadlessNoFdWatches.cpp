#include "platform/headless/HeadlessFdWatches.h"

// A system without file descriptors to watch (Windows): watches are kept
// and removed as asked, and never become ready.
namespace quellor {

FdWatchId CHeadlessFdWatches::AddFdWatch(int fd, std::function<void()> ready) {
  const FdWatchId id = m_nextId++;
  m_watches.emplace(id, Watch{fd, std::move(ready)});
  return id;
}

void CHeadlessFdWatches::RemoveFdWatch(FdWatchId id) { m_watches.erase(id); }

bool CHeadlessFdWatches::Poll(int) { return false; }

}  // namespace quellor
