/*
 * Keeps a snapshot of what was last reported for the window, its caret and its child controls, and
 * turns differences from fresh descriptions into accessibility events. Each report (a change, a
 * DPI, a caret, a keyboard focus) first runs CatchUpIfShown against the old state, then updates
 * the state, compares and queues events in a local list. Raise delivers that list last, when the
 * snapshots are already up to date. Describe, by contrast, reads the framework afresh and leaves
 * the snapshots alone, so asking about a control never swallows its next event. Children, and
 * ChildAt through it, may change the child list and so can raise a reorder themselves.
 */
#include "platform/win32/Win32Accessible.h"

#include "platform/win32/DpiScaling.h"

#include <algorithm>
#include <utility>

namespace quellor {

namespace {

// The default actions as a Chinese Windows names its own buttons' and
// links'.
constexpr char kPressAction[] = "按下";
constexpr char kJumpAction[] = "跳转";

long WindowsRoleOf(AccessibleRole role) {
  switch (role) {
    // The main window's client area, as a program's window has it; every
    // other window is a dialog, whose text a screen reader reads out when
    // it opens.
    case AccessibleRole::Frame: return kWindowsRoleClient;
    case AccessibleRole::Dialog: return kWindowsRoleDialog;
    case AccessibleRole::PushButton: return kWindowsRolePushButton;
    case AccessibleRole::Link: return kWindowsRoleLink;
    case AccessibleRole::Entry: return kWindowsRoleText;
    case AccessibleRole::Label: return kWindowsRoleStaticText;
    case AccessibleRole::Alert: return kWindowsRoleAlert;
    case AccessibleRole::Animation: return kWindowsRoleAnimation;
    case AccessibleRole::None: break;
  }
  // Reached for None. Such a control can still sit in the child list, but Describe answers false
  // for it.
  return kWindowsRoleClient;
}

bool IsVisible(const AccessibleItemNative& item) { return (item.state & kWindowsStateInvisible) == 0; }
bool IsFocused(const AccessibleItemNative& item) { return (item.state & kWindowsStateFocused) != 0; }

bool SamePlace(const AccessibleItemNative& a, const AccessibleItemNative& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

}  // namespace

// Used both for the reported snapshots and for clients' queries, so an event and the answer to the
// question that follows it are worked out by the same rules.
AccessibleItemNative AccessibleItemOf(const AccessibleDescription& description, bool keyboardFocus, int dpi) {
  AccessibleItemNative item;
  const AccessibleRole role = description.role;
  item.role = WindowsRoleOf(role);
  item.name = description.name;
  item.description = description.description;
  if (role == AccessibleRole::Entry) {
    item.value = description.value;
    // Set even for an empty text, so that an empty field differs from a control that has no value
    // at all.
    item.hasValue = true;
  }
  if (!description.visible) item.state |= kWindowsStateInvisible;
  if (!description.enabled) item.state |= kWindowsStateUnavailable;
  if (description.focusable) item.state |= kWindowsStateFocusable;
  if (description.focused && keyboardFocus) item.state |= kWindowsStateFocused;
  // Text that is read and not typed into, as Windows' static controls have it.
  const bool readOnly = role == AccessibleRole::Entry ? !description.editable
                                                      : role == AccessibleRole::Label || role == AccessibleRole::Alert;
  if (readOnly) item.state |= kWindowsStateReadOnly;
  if (role == AccessibleRole::Link) item.state |= kWindowsStateLinked;
  if (role == AccessibleRole::Animation && description.visible) item.state |= kWindowsStateAnimated;
  if (description.clickable) item.defaultAction = role == AccessibleRole::Link ? kJumpAction : kPressAction;

  // Places are relative to the client area, so a top-level window starts at 0, 0 whatever its
  // bounds say, and only its size is converted.
  const bool topLevel = role == AccessibleRole::Frame || role == AccessibleRole::Dialog;
  const CRect& bounds = description.bounds;
  item.left = topLevel ? 0 : DeviceFromLogical(bounds.left, dpi);
  item.top = topLevel ? 0 : DeviceFromLogical(bounds.top, dpi);
  // A control's width is the difference of its converted edges, not its converted width: two
  // controls that share a logical edge then share the device edge too, with no gap or overlap from
  // rounding.
  item.width = topLevel ? DeviceFromLogical(bounds.Width(), dpi) : DeviceFromLogical(bounds.right, dpi) - item.left;
  item.height = topLevel ? DeviceFromLogical(bounds.Height(), dpi) : DeviceFromLogical(bounds.bottom, dpi) - item.top;
  return item;
}

// Asks the framework nothing yet; the first Sync fills the child list. The events object is held
// by reference and must outlive this one.
CWin32Accessible::CWin32Accessible(HWND window, IAccessibleEventsNative& events, int dpi)
    : m_window(window), m_events(events), m_dpi(dpi) {}

void CWin32Accessible::Changed(HWND window, AccessibleChange change) {
  CatchUpIfShown();
  Events events;
  if (change == AccessibleChange::Destroyed) {
    // The whole window is going: the children are forgotten and no event is raised for them.
    if (window == m_window) {
      m_children.clear();
      return;
    }
    const auto gone = std::find_if(m_children.begin(), m_children.end(),
                                   [window](const Child& child) { return child.window == window; });
    // A window that was never listed as a child has nothing to take back, so no reorder is raised.
    if (gone == m_children.end()) return;
    m_children.erase(gone);
    events.push_back({kWindowsEventReorder, kWindowsObjectClient, kWindowsChildSelf});
  } else {
    // Sync comes before any Refresh, so that a control added since the last report is in the list.
    // It was recorded as it is now, so refreshing it right after normally finds no difference.
    Sync(events);
    if (window == m_window) {
      RefreshAll(events);
    } else {
      for (Child& child : m_children) {
        if (child.window == window) Refresh(child, events);
      }
    }
  }
  Raise(events);
}

void CWin32Accessible::SetDpi(int dpi) {
  // Runs before the new DPI is stored, so that differences dropped for a window just shown are
  // measured at the old one.
  CatchUpIfShown();
  m_dpi = dpi;
  Events events;
  Sync(events);
  RefreshAll(events);
  Raise(events);
}

void CWin32Accessible::CaretChanged(const std::optional<CRect>& caret) {
  CatchUpIfShown();
  m_caret = caret;
  Events events;
  RefreshCaret(events);
  Raise(events);
}

void CWin32Accessible::KeyboardFocusChanged(bool focused) {
  // The order matters: catching up still uses the old focus flag, so for a window just shown the
  // focused control is recorded as unfocused. Only the RefreshAll below sees it gain the focus and
  // raises the focus event, which would otherwise be dropped with the rest.
  CatchUpIfShown();
  m_keyboardFocus = focused;
  Events events;
  Sync(events);
  RefreshAll(events);
  Raise(events);
}

// A window that has just been shown is what it shows: Windows' own event
// of the window stands for its controls' showing, their states and
// places, so what they are now is taken as told.
void CWin32Accessible::CatchUpIfShown() {
  const bool shown = DescribeAccessible(m_window).visible;
  // Acts only on the step from hidden to shown. The snapshots are brought up to date and the
  // collected events are discarded, so the caller's own comparison afterwards reports only what it
  // changes itself.
  if (shown && !m_shown) {
    Events told;
    Sync(told);
    RefreshAll(told);
  }
  // Also clears the flag when the window is hidden, so the next showing catches up again.
  m_shown = shown;
}

// The children as the framework has them now: known ones keep their ids
// and what was last reported of them, new ones start from what they are.
void CWin32Accessible::Sync(Events& events) {
  const std::vector<HWND> windows = AccessibleChildren(m_window);
  std::vector<Child> next;
  next.reserve(windows.size());
  // A different count already proves a change. With equal counts, the loop finds a new control or
  // a known one at another index: A, B, C becoming A, C, B is noticed at C, which was at index 2
  // and is now at 1.
  bool reordered = windows.size() != m_children.size();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    HWND window = windows[i];
    const auto known = std::find_if(m_children.begin(), m_children.end(),
                                    [window](const Child& child) { return child.window == window; });
    if (known != m_children.end()) {
      reordered = reordered || known - m_children.begin() != static_cast<std::ptrdiff_t>(i);
      next.push_back(*known);
      continue;
    }
    reordered = true;
    const AccessibleDescription description = DescribeAccessible(window);
    // Ids come from a counter that only goes up, so the id of a removed control is not handed to a
    // later one. The new control's present state is stored as already reported: its arrival is
    // told by the reorder event, not by a show event.
    next.push_back({window, m_nextId++, AccessibleItemOf(description, m_keyboardFocus, m_dpi), description.caret,
                    description.selectionStart, description.selectionEnd});
  }
  m_children = std::move(next);
  if (reordered && m_synced) events.push_back({kWindowsEventReorder, kWindowsObjectClient, kWindowsChildSelf});
  // The first Sync only sets the baseline, without a reorder event. SelfItem looks for a focused
  // child in m_children, so it must come after the new list is in place.
  if (!m_synced) m_reportedSelf = SelfItem();
  m_synced = true;
}

// Replaces the child's snapshot and queues one event for each kind of difference; a second call
// with nothing changed queues nothing.
void CWin32Accessible::Refresh(Child& child, Events& events) {
  const AccessibleDescription description = DescribeAccessible(child.window);
  const AccessibleItemNative now = AccessibleItemOf(description, m_keyboardFocus, m_dpi);
  const AccessibleItemNative was = std::exchange(child.reported, now);
  const auto raise = [&events, &child](unsigned event) { events.push_back({event, kWindowsObjectClient, child.id}); };
  if (IsVisible(now) && !IsVisible(was)) {
    raise(kWindowsEventShow);
    if (now.role == kWindowsRoleAlert) raise(kWindowsEventAlert);
  }
  if (!IsVisible(now) && IsVisible(was)) raise(kWindowsEventHide);
  if (now.name != was.name) raise(kWindowsEventNameChange);
  if (now.description != was.description) raise(kWindowsEventDescriptionChange);
  if (now.value != was.value || now.hasValue != was.hasValue) raise(kWindowsEventValueChange);
  if (!SamePlace(now, was)) raise(kWindowsEventLocationChange);
  // Visibility has its own events, and the focus gained its own.
  constexpr long kTold = kWindowsStateInvisible | kWindowsStateFocused;
  // Losing the focus counts as a state change, gaining it does not. When the focus moves from
  // field A to field B, A gets a state change and B only the focus event.
  if ((now.state & ~kTold) != (was.state & ~kTold) || now.role != was.role || (IsFocused(was) && !IsFocused(now)))
    raise(kWindowsEventStateChange);
  if (description.role == AccessibleRole::Entry &&
      (description.caret != child.caret || description.selectionStart != child.selectionStart ||
       description.selectionEnd != child.selectionEnd))
    raise(kWindowsEventTextSelectionChanged);
  child.caret = description.caret;
  child.selectionStart = description.selectionStart;
  child.selectionEnd = description.selectionEnd;
  // Queued last, so a control that is shown and focused in one step is announced as shown before
  // it is announced as focused.
  if (IsFocused(now) && !IsFocused(was)) raise(kWindowsEventFocus);
}

// The window's own name and description, every control, and the caret: a
// change of the window (shown, disabled beneath a modal dialog, its focus)
// is every control's.
void CWin32Accessible::RefreshAll(Events& events) {
  const AccessibleItemNative now = SelfItem();
  // The window's place and states are stored as well, but only its name and description raise
  // events here.
  const AccessibleItemNative was = std::exchange(m_reportedSelf, now);
  if (now.name != was.name) events.push_back({kWindowsEventNameChange, kWindowsObjectClient, kWindowsChildSelf});
  if (now.description != was.description)
    events.push_back({kWindowsEventDescriptionChange, kWindowsObjectClient, kWindowsChildSelf});
  for (Child& child : m_children) Refresh(child, events);
  // The caret's place depends on the DPI and its visibility on the keyboard focus, so it is
  // compared again along with the controls.
  RefreshCaret(events);
}

void CWin32Accessible::RefreshCaret(Events& events) {
  const AccessibleItemNative now = DescribeCaret();
  const AccessibleItemNative was = std::exchange(m_reportedCaret, now);
  const auto raise = [&events](unsigned event) { events.push_back({event, kWindowsObjectCaret, kWindowsChildSelf}); };
  // At most one event comes of each call: a caret that appears somewhere new raises the show event
  // alone, and a move counts only between two visible places.
  if (IsVisible(now) && !IsVisible(was)) {
    raise(kWindowsEventShow);
  } else if (!IsVisible(now) && IsVisible(was)) {
    raise(kWindowsEventHide);
  } else if (IsVisible(now) && !SamePlace(now, was)) {
    raise(kWindowsEventLocationChange);
  }
}

// Only while the window is shown: what happens before is what it shows.
void CWin32Accessible::Raise(const Events& events) {
  // Events of a hidden window are dropped, not kept for later. The list belongs to the caller's
  // stack, so a client that calls back into Children during the loop cannot disturb it.
  if (events.empty() || !DescribeAccessible(m_window).visible) return;
  for (const Event& event : events) m_events.RaiseEvent(event.event, event.objectId, event.child);
}

AccessibleItemNative CWin32Accessible::SelfItem() {
  AccessibleDescription description = DescribeAccessible(m_window);
  // Focused itself while no control of it is.
  description.focused = FocusedChild() == kWindowsChildSelf;
  // Derived from the window's own state, replacing what the framework described.
  description.focusable = description.visible && description.enabled;
  return AccessibleItemOf(description, m_keyboardFocus, m_dpi);
}

// The pointer leads into m_children, so it is valid only until the next Sync or removal; nullptr
// for an unknown id.
CWin32Accessible::Child* CWin32Accessible::Find(long id) {
  const auto found =
      std::find_if(m_children.begin(), m_children.end(), [id](const Child& child) { return child.id == id; });
  return found != m_children.end() ? &*found : nullptr;
}

std::vector<long> CWin32Accessible::Children() {
  Events events;
  Sync(events);
  Raise(events);
  // Collected after the events went out, so that the ids match the list even if a client's hook
  // caused another Sync meanwhile.
  std::vector<long> ids;
  for (const Child& child : m_children) ids.push_back(child.id);
  return ids;
}

bool CWin32Accessible::Describe(long child, AccessibleItemNative& item) {
  if (child == kWindowsChildSelf) {
    item = SelfItem();
    return DescribeAccessible(m_window).role != AccessibleRole::None;
  }
  const Child* found = Find(child);
  if (found == nullptr) return false;
  const AccessibleDescription description = DescribeAccessible(found->window);
  if (description.role == AccessibleRole::None) return false;
  item = AccessibleItemOf(description, m_keyboardFocus, m_dpi);
  return true;
}

AccessibleItemNative CWin32Accessible::DescribeCaret() {
  AccessibleItemNative item;
  item.role = kWindowsRoleCaret;
  // Without Windows' keyboard focus the caret is reported as invisible, but m_caret is kept, so it
  // reappears when the focus returns.
  if (!m_keyboardFocus || !m_caret) {
    item.state = kWindowsStateInvisible;
    return item;
  }
  item.left = DeviceFromLogical(m_caret->left, m_dpi);
  item.top = DeviceFromLogical(m_caret->top, m_dpi);
  // A caret whose two edges fall on the same device pixel still gets a width of 1.
  item.width = std::max(1, DeviceFromLogical(m_caret->right, m_dpi) - item.left);
  item.height = DeviceFromLogical(m_caret->bottom, m_dpi) - item.top;
  return item;
}

// Three outcomes: -1 while the window lacks the keyboard focus, the id of the focused control, or
// the window itself when no listed control has the focus.
long CWin32Accessible::FocusedChild() {
  if (!m_keyboardFocus) return -1;
  for (const Child& child : m_children) {
    if (DescribeAccessible(child.window).focused) return child.id;
  }
  return kWindowsChildSelf;
}

// The first shown control in reading order whose place holds the point.
long CWin32Accessible::ChildAt(int x, int y) {
  for (long id : Children()) {
    AccessibleItemNative item;
    if (!Describe(id, item) || !IsVisible(item)) continue;
    // The right and bottom edges are excluded: a control at left 10 with width 20 holds x from 10
    // to 29, and 30 belongs to its neighbour. A point that hits nothing, even one outside the
    // window, yields the window itself.
    if (x >= item.left && y >= item.top && x < item.left + item.width && y < item.top + item.height) return id;
  }
  return kWindowsChildSelf;
}

bool CWin32Accessible::DoDefaultAction(long child) {
  const Child* found = Find(child);
  return found != nullptr && AccessibleClick(found->window);
}

// The window itself takes the focus from Windows (the accessible object
// activates it).
bool CWin32Accessible::Focus(long child) {
  if (child == kWindowsChildSelf) return true;
  const Child* found = Find(child);
  return found != nullptr && AccessibleFocus(found->window);
}

AccessibleValueResult CWin32Accessible::SetValue(long child, std::string_view utf8) {
  const Child* found = Find(child);
  if (found == nullptr) return AccessibleValueResult::NoValue;
  const AccessibleDescription description = DescribeAccessible(found->window);
  if (description.role != AccessibleRole::Entry) return AccessibleValueResult::NoValue;
  // A hidden or disabled field is answered as read-only too, even if it is editable otherwise.
  if (!description.editable || !description.visible || !description.enabled) return AccessibleValueResult::ReadOnly;
  // The whole text is replaced, from 0 to its length in the framework's characters, not in UTF-8
  // bytes. No value event is queued here; it follows when the framework reports the change through
  // Changed.
  const std::size_t length = AccessibleCharacterCount(description.value);
  return AccessibleReplaceText(found->window, 0, length, utf8) ? AccessibleValueResult::Done
                                                               : AccessibleValueResult::Refused;
}

}  // namespace quellor
