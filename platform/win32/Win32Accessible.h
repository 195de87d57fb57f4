#pragma once

#include "AccessibleObjectNative.h"
#include "platform/Accessibility.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quellor {

// A description (platform/Accessibility.h) as Microsoft Active
// Accessibility reads it: Windows' role, states and default action, the
// texts, and the place in device pixels of the top-level window's client
// area at the DPI. `keyboardFocus`: the top-level window has Windows'
// keyboard focus, without which no control of it counts as focused. A
// top-level window's own place is its whole client area.
AccessibleItemNative AccessibleItemOf(const AccessibleDescription& description, bool keyboardFocus, int dpi);

// What Microsoft Active Accessibility is told of one top-level window: its
// controls as children with ids that stay theirs, each as AccessibleItemOf
// has it, and each change the framework reports as the events Windows' own
// controls raise for it: a control shown or hidden (a prompt shown is an
// alert as well), its name, description, value, place or states changed,
// the focus it gains, a field's selection moved; the caret shown, moved
// and hidden; the children reordered. A field's changed text is its new
// value: the interface has no event that carries the changed part. Nothing
// is raised while the window is hidden, nor for its controls when it is
// shown (Windows tells of the window), and the focus only while the window
// has Windows' keyboard focus, so that a window that opens announces its
// focused control after Windows has announced the window. Events are
// raised once the bookkeeping is done, since a client's hook in this
// process may ask at once.
class CWin32Accessible : public IAccessibleSourceNative {
 public:
  CWin32Accessible(HWND window, IAccessibleEventsNative& events, int dpi);

  // The framework's report of a change (ITopLevelBackend::AccessibleChanged).
  void Changed(HWND window, AccessibleChange change);
  // The window is on a monitor of another DPI now: every place changes.
  void SetDpi(int dpi);
  // A field's caret in the window's client coordinates, or none.
  void CaretChanged(const std::optional<CRect>& caret);

  std::vector<long> Children() override;
  bool Describe(long child, AccessibleItemNative& item) override;
  AccessibleItemNative DescribeCaret() override;
  long FocusedChild() override;
  long ChildAt(int x, int y) override;
  bool DoDefaultAction(long child) override;
  bool Focus(long child) override;
  AccessibleValueResult SetValue(long child, std::string_view utf8) override;
  void KeyboardFocusChanged(bool focused) override;

 private:
  struct Child {
    HWND window;
    long id;
    AccessibleItemNative reported;
    // A field's caret and selection as last reported.
    std::size_t caret = 0;
    std::size_t selectionStart = 0;
    std::size_t selectionEnd = 0;
  };
  struct Event {
    unsigned event;
    long objectId;
    long child;
  };
  using Events = std::vector<Event>;

  void CatchUpIfShown();
  void Sync(Events& events);
  void Refresh(Child& child, Events& events);
  void RefreshAll(Events& events);
  void RefreshCaret(Events& events);
  void Raise(const Events& events);
  AccessibleItemNative SelfItem();
  Child* Find(long id);

  HWND m_window;
  IAccessibleEventsNative& m_events;
  int m_dpi;
  bool m_keyboardFocus = false;
  std::optional<CRect> m_caret;
  AccessibleItemNative m_reportedSelf;
  AccessibleItemNative m_reportedCaret;
  std::vector<Child> m_children;
  long m_nextId = 1;
  bool m_synced = false;
  bool m_shown = false;
};

}  // namespace quellor
