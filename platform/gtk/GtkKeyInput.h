#pragma once

#include "platform/Backend.h"

#include <gtk/gtk.h>

#include <optional>

namespace quellor {

// GDK's modifier state and key values as the framework names them.
UINT ModifiersFromGdk(guint state);
UINT VirtualKeyFromGdk(guint keyval);

// The keyboard and the input method of one GTK top-level window, turned into
// the framework's key, character and composition input. Keys go through the
// input method while a text field of the window has the focus; the method
// is made when a field first takes it. Lives no longer than the widget.
class CGtkKeyInput {
 public:
  CGtkKeyInput(HWND window, GtkWidget* widget);
  ~CGtkKeyInput();
  CGtkKeyInput(const CGtkKeyInput&) = delete;
  CGtkKeyInput& operator=(const CGtkKeyInput&) = delete;

  // ITopLevelBackend::SetTextInput of the window.
  void SetTextInput(const std::optional<TextInputState>& state);

 private:
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self);
  static void OnCommit(GtkIMContext*, const gchar* text, gpointer self);
  static void OnPreeditChanged(GtkIMContext* context, gpointer self);

  bool IsOwnEvent(const GdkWindow* window) const;

  HWND m_hwnd;
  GtkWidget* m_widget;
  // Made when a text field first takes the focus; m_textInput while one has it.
  GtkIMContext* m_inputMethod = nullptr;
  GdkWindow* m_inputMethodWindow = nullptr;  // the window m_inputMethod is attached to
  bool m_textInput = false;
  // A key the input method is looking at: its key-down goes out when the
  // method commits text for it, and not at all while it composes.
  UINT m_pendingKey = 0;
  UINT m_pendingModifiers = 0;
};

}  // namespace quellor
