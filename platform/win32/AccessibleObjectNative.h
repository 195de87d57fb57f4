#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

// Microsoft Active Accessibility's numbers (oleacc.h, winuser.h), named here
// so that the framework's side of the mapping needs no SDK;
// AccessibleObjectNative.cpp checks each against the SDK's.
inline constexpr long kWindowsRoleCaret = 0x07;
inline constexpr long kWindowsRoleAlert = 0x08;
inline constexpr long kWindowsRoleClient = 0x0A;
inline constexpr long kWindowsRoleDialog = 0x12;
inline constexpr long kWindowsRoleLink = 0x1E;
inline constexpr long kWindowsRoleStaticText = 0x29;
inline constexpr long kWindowsRoleText = 0x2A;
inline constexpr long kWindowsRolePushButton = 0x2B;
inline constexpr long kWindowsRoleAnimation = 0x36;

inline constexpr long kWindowsStateUnavailable = 0x1;
inline constexpr long kWindowsStateFocused = 0x4;
inline constexpr long kWindowsStateReadOnly = 0x40;
inline constexpr long kWindowsStateAnimated = 0x4000;
inline constexpr long kWindowsStateInvisible = 0x8000;
inline constexpr long kWindowsStateFocusable = 0x100000;
inline constexpr long kWindowsStateLinked = 0x400000;

inline constexpr unsigned kWindowsEventAlert = 0x0002;
inline constexpr unsigned kWindowsEventShow = 0x8002;
inline constexpr unsigned kWindowsEventHide = 0x8003;
inline constexpr unsigned kWindowsEventReorder = 0x8004;
inline constexpr unsigned kWindowsEventFocus = 0x8005;
inline constexpr unsigned kWindowsEventStateChange = 0x800A;
inline constexpr unsigned kWindowsEventLocationChange = 0x800B;
inline constexpr unsigned kWindowsEventNameChange = 0x800C;
inline constexpr unsigned kWindowsEventDescriptionChange = 0x800D;
inline constexpr unsigned kWindowsEventValueChange = 0x800E;
inline constexpr unsigned kWindowsEventTextSelectionChanged = 0x8014;

// Which object of a window an event or a request is about: its client area
// (the window and its controls) or its caret.
inline constexpr long kWindowsObjectClient = -4;
inline constexpr long kWindowsObjectCaret = -8;
// The object itself, not one of its children.
inline constexpr long kWindowsChildSelf = 0;

// One object as assistive technology reads it: the window (child 0), one of
// its controls, or its caret. Texts in UTF-8; the place in device pixels of
// the window's client area.
struct AccessibleItemNative {
  long role = 0;
  long state = 0;
  std::string name;
  std::string value;
  bool hasValue = false;  // a text field's text, even an empty one
  std::string description;
  std::string defaultAction;  // empty: none
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool operator==(const AccessibleItemNative&) const = default;
};

// How a request to set an object's value ended.
enum class AccessibleValueResult { Done, NoValue, ReadOnly, Refused };

// What a window's accessible objects ask of the framework, on the window
// thread. A child id is positive and names one control for as long as it
// exists; 0 (kWindowsChildSelf) is the window itself.
class IAccessibleSourceNative {
 public:
  // The controls in reading order.
  virtual std::vector<long> Children() = 0;
  // False when there is no such child.
  virtual bool Describe(long child, AccessibleItemNative& item) = 0;
  // The window's caret: invisible while no field of the window has the
  // keyboard focus.
  virtual AccessibleItemNative DescribeCaret() = 0;
  // The control that has the keyboard focus, 0 when the window has it
  // itself, -1 when the window has not.
  virtual long FocusedChild() = 0;
  // The control under a point of the client area (device pixels), 0 for none.
  virtual long ChildAt(int x, int y) = 0;
  virtual bool DoDefaultAction(long child) = 0;
  virtual bool Focus(long child) = 0;
  virtual AccessibleValueResult SetValue(long child, std::string_view utf8) = 0;
  // The window got the keyboard focus (WM_SETFOCUS, after Windows told of
  // the window's own focus) or lost it.
  virtual void KeyboardFocusChanged(bool focused) = 0;

 protected:
  ~IAccessibleSourceNative() = default;
};

// Where the framework's side tells assistive technology what changed
// (NotifyWinEvent).
class IAccessibleEventsNative {
 public:
  virtual void RaiseEvent(unsigned event, long objectId, long child) = 0;

 protected:
  ~IAccessibleEventsNative() = default;
};

// The accessible objects of one window, IAccessible written by hand: its
// client area, whose children are the controls as simple elements (child
// ids, enumerated with IEnumVARIANT), and its caret. Windows' own objects
// stand around it: the window object, its title bar and system menu. Create
// and use it on the window thread, which must be in a single-threaded COM
// apartment for a screen reader's process to reach the objects.
class CAccessibleObjectNative : public IAccessibleEventsNative {
 public:
  explicit CAccessibleObjectNative(void* window);
  ~CAccessibleObjectNative();
  CAccessibleObjectNative(const CAccessibleObjectNative&) = delete;
  CAccessibleObjectNative& operator=(const CAccessibleObjectNative&) = delete;

  // Who answers for the objects; nullptr once the window goes: the objects
  // that clients still hold then answer that they are gone.
  void SetSource(IAccessibleSourceNative* source);
  // The window procedure's part: WM_GETOBJECT for the client area or the
  // caret is answered (true, with *result); WM_SETFOCUS and WM_KILLFOCUS are
  // told to the source and go on to the default processing (false).
  bool Handle(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t* result);
  static bool IsAccessibilityMessage(unsigned message);

  void RaiseEvent(unsigned event, long objectId, long child) override;

 private:
  void* m_window;
  IAccessibleSourceNative* m_source = nullptr;
  void* m_client = nullptr;  // the COM objects, one reference each
  void* m_caret = nullptr;
};

}  // namespace quellor
