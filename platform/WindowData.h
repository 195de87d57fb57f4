#pragma once

#include "platform/Accessibility.h"
#include "platform/Backend.h"
#include "platform/Geometry.h"
#include "platform/Messages.h"
#include "platform/WindowStyles.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

// What a window does with a message that no object takes (its default
// processing): the behaviour of the built-in control it was created as. A
// control of a class a program registered (RegisterControlClass) behaves as
// a generic window.
enum class WindowClass { Generic, Dialog, Button, Edit, Static };

// The object attached to a window record, which takes the window's messages
// (CWnd is the one kind there is). The window system asks nothing else of
// it; a record without one answers from its class's default processing.
class IWindowObject {
 public:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // Sees a queued message for the window or a descendant first; true drops it.
  virtual bool PreTranslateMessage(MSG* pMsg) = 0;
  // What assistive technology is told of the window, and its editing of a
  // text field (Accessibility.h).
  virtual void DescribeAccessible(AccessibleDescription& description) const = 0;
  virtual bool SelectAccessibleText(std::size_t anchor, std::size_t caret) = 0;
  virtual bool ReplaceAccessibleText(std::size_t start, std::size_t end, std::string_view text) = 0;
  // The record is gone: the object lets go of its handle.
  virtual void DetachFromWindow() = 0;

 protected:
  ~IWindowObject() = default;
};

// The window system's record of one window, and the one home of its state
// (text, place, style and with it visibility and enable state, a button's
// pushed and checked state). A template's control has its record from the
// dialog's creation on; binding a kit control to it (DDX_Control) attaches
// that object, and when the object goes before the window, the record
// stays and answers from its class again.
struct WindowData {
  IWindowObject* object = nullptr;    // receives the messages, or none
  WindowData* parent = nullptr;       // null for top-level windows
  std::vector<WindowData*> children;  // z-order and tab order: first is on top
  WindowClass windowClass = WindowClass::Generic;
  // The registered class of a program's own control, "" for the built-in ones.
  std::string className;
  int id = 0;
  CRect rect;  // in the parent's client coordinates; screen for top-levels
  WindowStyle style = 0;
  std::uint32_t exStyle = 0;
  std::string text;                          // UTF-8
  std::unique_ptr<ITopLevelBackend> native;  // top-levels only
  // Top-levels: the window this one was opened from, or null. A dialog is
  // centred on it and, while it is shown, kept above it.
  WindowData* owner = nullptr;
  // Top-levels: the player has moved the focus with the keyboard here, so
  // the focused control shows that it has it. Until then (a window used by
  // the mouse) no focus ring is drawn.
  bool focusCues = false;
  bool destroying = false;

  // A button's pushed and checked state. This is its only home: the default
  // processing, the BM_GETSTATE, BM_SETSTATE, BM_GETCHECK and BM_SETCHECK
  // messages and whoever draws the button (CWnd's button state) read and
  // change it here.
  bool buttonPushed = false;
  bool buttonChecked = false;

  // What a text field expects to be typed, handed to the input method while
  // the field holds the caret.
  InputPurpose inputPurpose = InputPurpose::FreeForm;
  // What assistive technology is told, where the window's class and text
  // would say something else (a caption cleared for drawing, a field's
  // label that is part of the background image).
  std::string accessibleName;
  std::string accessibleDescription;
  std::optional<AccessibleRole> accessibleRole;

  bool IsVisible() const { return (style & WS_VISIBLE) != 0; }
  bool IsEnabled() const { return (style & WS_DISABLED) == 0; }
  // The child with the control id, or null.
  WindowData* Child(int id) const {
    for (WindowData* child : children) {
      if (child->id == id) return child;
    }
    return nullptr;
  }
  WindowData* TopLevel() {
    WindowData* window = this;
    while (window->parent != nullptr) window = window->parent;
    return window;
  }
  // Top-left corner of the client area in screen coordinates. Windows of
  // this framework have no non-client area.
  CPoint ScreenOrigin() const {
    CPoint origin = rect.TopLeft();
    for (const WindowData* up = parent; up != nullptr; up = up->parent) origin = origin + up->rect.TopLeft();
    return origin;
  }
};

}  // namespace quellor
