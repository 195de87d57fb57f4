#include "platform/headless/HeadlessFdWatches.h"

#include <poll.h>

#include <cerrno>
#include <vector>

namespace quellor {

FdWatchId CHeadlessFdWatches::AddFdWatch(int fd, std::function<void()> ready) {
  const FdWatchId id = m_nextId++;
  m_watches.emplace(id, Watch{fd, std::move(ready)});
  return id;
}

void CHeadlessFdWatches::RemoveFdWatch(FdWatchId id) { m_watches.erase(id); }

bool CHeadlessFdWatches::Poll(int timeoutMs) {
  if (m_watches.empty()) return false;
  std::vector<FdWatchId> ids;
  std::vector<pollfd> fds;
  for (const auto& [id, watch] : m_watches) {
    ids.push_back(id);
    fds.push_back(pollfd{watch.fd, POLLIN, 0});
  }
  int ready;
  do {
    ready = poll(fds.data(), fds.size(), timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  bool any = false;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    // An earlier callback may have removed this watch.
    auto found = m_watches.find(ids[i]);
    if (found == m_watches.end()) continue;
    const std::function<void()> ready = found->second.ready;
    ready();
    any = true;
  }
  return any;
}

}  // namespace quellor
