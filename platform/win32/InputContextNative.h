#pragma once

#include <cstdint>

namespace quellor {

class ILayeredWindowEventsNative;

// A window's input method, as Windows' own password fields keep it: the
// window's text fields take ASCII (a phone number, an e-mail address), so
// while one of them has the focus the window has no input context, and the
// keys arrive as typed whatever mode a Chinese input method starts in. When
// the field loses the focus, the window's default context comes back. A
// context that stays all the same (one the player switches on, an input
// method that keeps its own) is served as in any text field: its
// composition window and its candidates at the caret, the pre-edit drawn by
// the field (WM_IME_COMPOSITION), the committed text as characters.
class CInputContextNative {
 public:
  // A text field of the window has the focus, its caret at x, y with the
  // height (the window's client area, device pixels). Called again when the
  // caret moves.
  void FieldFocused(void* window, int x, int y, int height);
  // No field of the window has the focus any more.
  void FieldLeft(void* window);
  // The window procedure's answer to an input method message
  // (WM_IME_SETCONTEXT, WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION,
  // WM_IME_ENDCOMPOSITION); the pre-edit goes to `events`.
  std::intptr_t Handle(void* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                       ILayeredWindowEventsNative& events);

  // Whether `message` is one that Handle answers.
  static bool IsInputMethodMessage(unsigned message);

 private:
  void PlaceAtCaret(void* window) const;

  bool m_field = false;
  bool m_composing = false;
  int m_caretX = 0;
  int m_caretY = 0;
  int m_caretHeight = 0;
};

}  // namespace quellor
