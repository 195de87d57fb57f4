#include "GtkKeyInput.h"

#include "platform/Utf8.h"
#include "platform/WindowSystem.h"

#include <algorithm>

namespace quellor {

UINT ModifiersFromGdk(guint state) {
  UINT modifiers = 0;
  if ((state & GDK_SHIFT_MASK) != 0) modifiers |= kModifierShift;
  if ((state & GDK_CONTROL_MASK) != 0) modifiers |= kModifierControl;
  if ((state & GDK_MOD1_MASK) != 0) modifiers |= kModifierAlt;
  return modifiers;
}

UINT VirtualKeyFromGdk(guint keyval) {
  switch (keyval) {
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab: return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: return VK_RETURN;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space: return VK_SPACE;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete: return VK_DELETE;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert: return VK_INSERT;
    // The keypad's keys without NumLock move as the others do.
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return VK_LEFT;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return VK_RIGHT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return VK_UP;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return VK_DOWN;
    case GDK_KEY_Menu: return VK_APPS;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return VK_END;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R: return VK_MENU;
    default: break;
  }
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
  const guint upper = gdk_keyval_to_upper(keyval);
  if (upper >= 'A' && upper <= 'Z') return upper;
  if (keyval >= '0' && keyval <= '9') return keyval;
  return VK_UNKNOWN;
}

namespace {

CInputRouter& Input() { return CWindowSystem::Get().Input(); }

}  // namespace

CGtkKeyInput::CGtkKeyInput(HWND window, GtkWidget* widget) : m_hwnd(window), m_widget(widget) {
  g_signal_connect(m_widget, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(m_widget, "key-release-event", G_CALLBACK(OnKeyRelease), this);
  g_signal_connect(m_widget, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  g_signal_connect(m_widget, "focus-out-event", G_CALLBACK(OnFocusOut), this);
}

CGtkKeyInput::~CGtkKeyInput() {
  if (m_inputMethod != nullptr) {
    g_signal_handlers_disconnect_by_data(m_inputMethod, this);
    gtk_im_context_set_client_window(m_inputMethod, nullptr);
    g_object_unref(m_inputMethod);
  }
  g_signal_handlers_disconnect_by_data(m_widget, this);
}

bool CGtkKeyInput::IsOwnEvent(const GdkWindow* window) const { return window == gtk_widget_get_window(m_widget); }

gboolean CGtkKeyInput::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* keys = static_cast<CGtkKeyInput*>(self);
  if (!keys->IsOwnEvent(event->window)) return TRUE;
  const UINT key = VirtualKeyFromGdk(event->keyval);
  const UINT modifiers = ModifiersFromGdk(event->state);
  const bool shortcut = (modifiers & (kModifierControl | kModifierAlt)) != 0;
  // While a text field has the focus every key goes to the input method
  // first, as GtkEntry does: it composes with control keys too (Ctrl+Shift+U,
  // Backspace and Enter inside a composition).
  if (keys->m_textInput) {
    keys->m_pendingKey = key;
    keys->m_pendingModifiers = modifiers;
    const bool taken = gtk_im_context_filter_keypress(keys->m_inputMethod, event);
    const bool stillPending = keys->m_pendingKey != 0;
    keys->m_pendingKey = 0;
    if (taken) return TRUE;
    if (!stillPending) return TRUE;
  }
  const gunichar typed = shortcut ? 0 : gdk_keyval_to_unicode(event->keyval);
  Input().Key(keys->m_hwnd, key, modifiers, typed, true);
  return TRUE;
}

gboolean CGtkKeyInput::OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* keys = static_cast<CGtkKeyInput*>(self);
  if (!keys->IsOwnEvent(event->window)) return TRUE;
  if (keys->m_textInput) gtk_im_context_filter_keypress(keys->m_inputMethod, event);
  Input().Key(keys->m_hwnd, VirtualKeyFromGdk(event->keyval), ModifiersFromGdk(event->state), 0, false);
  return TRUE;
}

void CGtkKeyInput::OnCommit(GtkIMContext*, const gchar* text, gpointer self) {
  auto* keys = static_cast<CGtkKeyInput*>(self);
  if (keys->m_pendingKey != 0) {
    Input().Key(keys->m_hwnd, keys->m_pendingKey, keys->m_pendingModifiers, 0, true);
    keys->m_pendingKey = 0;
  }
  Input().Characters(keys->m_hwnd, DecodeUtf8(text != nullptr ? text : ""));
}

gboolean CGtkKeyInput::OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self) {
  auto* keys = static_cast<CGtkKeyInput*>(self);
  if (keys->m_textInput) gtk_im_context_focus_in(keys->m_inputMethod);
  return FALSE;
}

gboolean CGtkKeyInput::OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self) {
  auto* keys = static_cast<CGtkKeyInput*>(self);
  if (keys->m_textInput) gtk_im_context_focus_out(keys->m_inputMethod);
  return FALSE;
}

void CGtkKeyInput::OnPreeditChanged(GtkIMContext* context, gpointer self) {
  auto* keys = static_cast<CGtkKeyInput*>(self);
  gchar* text = nullptr;
  gint cursor = 0;
  gtk_im_context_get_preedit_string(context, &text, nullptr, &cursor);
  ImeComposition composition;
  if (text != nullptr) {
    composition.text = text;
    // GTK counts the cursor in characters.
    const gchar* at = g_utf8_offset_to_pointer(text, std::clamp<glong>(cursor, 0, g_utf8_strlen(text, -1)));
    composition.cursor = static_cast<std::size_t>(at - text);
  }
  g_free(text);
  Input().Composition(keys->m_hwnd, composition);
}

// The input method is made, and attached to the window, when a text field
// first takes the focus: attaching it loads the input method modules and
// the X locale and may start a D-Bus connection, work that a window without
// a field (the main window) never needs.
void CGtkKeyInput::SetTextInput(const std::optional<TextInputState>& state) {
  if (!state) {
    if (!m_textInput) return;
    m_textInput = false;
    gtk_im_context_reset(m_inputMethod);
    gtk_im_context_focus_out(m_inputMethod);
    return;
  }
  if (m_inputMethod == nullptr) {
    m_inputMethod = gtk_im_multicontext_new();
    g_signal_connect(m_inputMethod, "commit", G_CALLBACK(OnCommit), this);
    g_signal_connect(m_inputMethod, "preedit-changed", G_CALLBACK(OnPreeditChanged), this);
  }
  GdkWindow* window = gtk_widget_get_window(m_widget);
  if (window != m_inputMethodWindow) {
    gtk_im_context_set_client_window(m_inputMethod, window);
    m_inputMethodWindow = window;
  }
  GtkInputPurpose purpose = GTK_INPUT_PURPOSE_FREE_FORM;
  if (state->purpose == InputPurpose::Email) purpose = GTK_INPUT_PURPOSE_EMAIL;
  if (state->purpose == InputPurpose::Phone) purpose = GTK_INPUT_PURPOSE_PHONE;
  g_object_set(m_inputMethod, "input-purpose", purpose, nullptr);
  const GdkRectangle caret{state->caret.left, state->caret.top, state->caret.Width(), state->caret.Height()};
  gtk_im_context_set_cursor_location(m_inputMethod, &caret);
  if (!m_textInput) {
    m_textInput = true;
    if (gtk_window_has_toplevel_focus(GTK_WINDOW(m_widget))) gtk_im_context_focus_in(m_inputMethod);
  }
}

}  // namespace quellor
