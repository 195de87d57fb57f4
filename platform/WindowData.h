#pragma once

#include "platform/Accessibility.h"
#include "platform/Backend.h"
#include "platform/Geometry.h"
#include "platform/Messages.h"
#include "platform/WindowStyles.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quellor {

class CWnd;

// What a window does when its object leaves a message to the default
// processing: the behaviour of the built-in control it was created as.
enum class WindowClass { Generic, Dialog, Button, Edit, Static, Browser };

// The window system's record of one window. A CWnd object is only attached
// to it; binding a kit control to a template control (DDX_Control) swaps the
// attached object while the record, with its place in the tree, stays.
struct WindowData {
  CWnd* wnd = nullptr;                // receives the messages
  std::unique_ptr<CWnd> placeholder;  // object the dialog made for a control nobody bound yet
  WindowData* parent = nullptr;       // null for top-level windows
  std::vector<WindowData*> children;  // z-order and tab order: first is on top
  WindowClass windowClass = WindowClass::Generic;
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
  // processing and whoever draws the button read and change it here, through
  // BM_GETSTATE, BM_SETSTATE, BM_GETCHECK and BM_SETCHECK.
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
