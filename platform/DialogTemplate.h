#pragma once

#include "platform/WindowStyles.h"

#include <span>

namespace quellor {

// What kind of child window a template item creates.
enum class DialogItemKind {
  Button,  // push button, check box or radio button by its style's low byte
  Edit,
  Static,
  Control,  // a control of a class the program registered (its className)
};

// One control of a dialog template. Positions and sizes are in dialog units
// of the template font; the dialog turns them into pixels when it creates
// the control.
struct DialogItemTemplate {
  int id;
  DialogItemKind kind;
  int x, y, cx, cy;
  const char* text;  // UTF-8; "" for none
  WindowStyle style;
  // Control items: the name the class was registered under
  // (RegisterControlClass). A dialog whose template names a class nobody
  // registered cannot be created.
  const char* className = nullptr;
};

// A dialog as the resources describe it: size in dialog units, window style,
// caption, template font, and the controls in template (tab) order.
struct DialogTemplate {
  int id;
  int cx, cy;
  WindowStyle style;
  const char* caption;  // UTF-8; "" for none
  const char* fontFace;
  int fontPointSize;
  std::span<const DialogItemTemplate> items;
};

}  // namespace quellor
