#include "platform/TimerQueue.h"

#include <algorithm>

namespace quellor {

void CTimerQueue::Set(HWND window, UINT_PTR id, Kind kind, std::uint64_t period, std::uint64_t now) {
  Kill(window, id, kind);
  // A zero period would make the timer due at the very moment it was set.
  m_entries.push_back({window, id, kind, period, now + std::max<std::uint64_t>(period, 1)});
}

bool CTimerQueue::Kill(HWND window, UINT_PTR id, Kind kind) {
  const auto removed = std::erase_if(
      m_entries, [&](const Entry& entry) { return entry.window == window && entry.id == id && entry.kind == kind; });
  return removed > 0;
}

void CTimerQueue::KillAll(HWND window) {
  std::erase_if(m_entries, [&](const Entry& entry) { return entry.window == window; });
}

std::uint64_t CTimerQueue::NextDue() const {
  std::uint64_t next = kNever;
  for (const Entry& entry : m_entries) next = std::min(next, entry.due);
  return next;
}

std::optional<CTimerQueue::Entry> CTimerQueue::PopDue(std::uint64_t dueBy, std::uint64_t now) {
  auto earliest = std::min_element(m_entries.begin(), m_entries.end(),
                                   [](const Entry& a, const Entry& b) { return a.due < b.due; });
  if (earliest == m_entries.end() || earliest->due > dueBy) return std::nullopt;
  Entry fired = *earliest;
  if (fired.kind == Kind::Window) {
    // Later than dueBy, so a pass up to dueBy fires each timer once at most.
    earliest->due = now + std::max<std::uint64_t>(fired.period, 1);
  } else {
    m_entries.erase(earliest);
  }
  return fired;
}

}  // namespace quellor
