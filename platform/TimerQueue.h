#pragma once

#include "platform/Messages.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace quellor {

// Window timers and the hover timers of mouse tracking, kept as due times
// on the window system's clock. A periodic timer that fires is due again one
// period after the moment it fired, so a busy thread gets one tick, not a
// burst of missed ones, and a pass over the due timers ends even when a
// handler takes longer than its own period.
class CTimerQueue {
 public:
  static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

  enum class Kind { Window, Hover };
  struct Entry {
    HWND window;
    UINT_PTR id;
    Kind kind;
    std::uint64_t period;
    std::uint64_t due;
  };

  void Set(HWND window, UINT_PTR id, Kind kind, std::uint64_t period, std::uint64_t now);
  bool Kill(HWND window, UINT_PTR id, Kind kind);
  void KillAll(HWND window);
  std::uint64_t NextDue() const;
  // Takes the earliest entry due by `dueBy` (a moment not after `now`),
  // rescheduling a window timer one period after `now` and removing a hover
  // timer.
  std::optional<Entry> PopDue(std::uint64_t dueBy, std::uint64_t now);

 private:
  std::vector<Entry> m_entries;
};

}  // namespace quellor
