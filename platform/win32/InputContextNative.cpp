#include "InputContextNative.h"

#include "LayeredWindowNative.h"

#include <windows.h>
// After windows.h, which it needs.
#include <imm.h>

#include <string>

namespace quellor {

namespace {

// The input context the window has now, released when done with.
class CContext {
 public:
  explicit CContext(HWND window) : m_window(window), m_context(ImmGetContext(window)) {}
  ~CContext() {
    if (m_context != nullptr) ImmReleaseContext(m_window, m_context);
  }
  CContext(const CContext&) = delete;
  CContext& operator=(const CContext&) = delete;
  HIMC Get() const { return m_context; }

 private:
  HWND m_window;
  HIMC m_context;
};

std::u16string CompositionText(HIMC context) {
  const LONG bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0);
  if (bytes <= 0) return {};
  std::u16string text(static_cast<std::size_t>(bytes) / sizeof(char16_t), u'\0');
  ImmGetCompositionStringW(context, GCS_COMPSTR, text.data(), static_cast<DWORD>(bytes));
  return text;
}

}  // namespace

bool CInputContextNative::IsInputMethodMessage(unsigned message) {
  return message == WM_IME_SETCONTEXT || message == WM_IME_STARTCOMPOSITION || message == WM_IME_COMPOSITION ||
         message == WM_IME_ENDCOMPOSITION;
}

void CInputContextNative::FieldFocused(void* window, int x, int y, int height) {
  HWND hwnd = static_cast<HWND>(window);
  m_caretX = x;
  m_caretY = y;
  m_caretHeight = height;
  if (!m_field) {
    m_field = true;
    // No context at all, as a password field has: the input method is off
    // for the field, in whatever mode it was.
    ImmAssociateContextEx(hwnd, nullptr, 0);
  }
  PlaceAtCaret(window);
}

void CInputContextNative::FieldLeft(void* window) {
  if (!m_field) return;
  m_field = false;
  HWND hwnd = static_cast<HWND>(window);
  {
    // A composition the field was showing ends with it, unsent.
    CContext context(hwnd);
    if (context.Get() != nullptr && m_composing) ImmNotifyIME(context.Get(), NI_COMPOSITIONSTR, CPS_CANCEL, 0);
  }
  ImmAssociateContextEx(hwnd, nullptr, IACE_DEFAULT);
}

// The input method's windows go where the player types: the composition
// window at the caret, the candidates below it, never over the line.
void CInputContextNative::PlaceAtCaret(void* window) const {
  CContext context(static_cast<HWND>(window));
  if (context.Get() == nullptr) return;
  COMPOSITIONFORM composition{};
  composition.dwStyle = CFS_POINT;
  composition.ptCurrentPos = {m_caretX, m_caretY};
  ImmSetCompositionWindow(context.Get(), &composition);
  CANDIDATEFORM candidates{};
  candidates.dwIndex = 0;
  candidates.dwStyle = CFS_EXCLUDE;
  candidates.ptCurrentPos = {m_caretX, m_caretY};
  candidates.rcArea = {m_caretX, m_caretY, m_caretX + 1, m_caretY + m_caretHeight};
  ImmSetCandidateWindow(context.Get(), &candidates);
}

std::intptr_t CInputContextNative::Handle(void* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                          ILayeredWindowEventsNative& events) {
  HWND hwnd = static_cast<HWND>(window);
  switch (message) {
    case WM_IME_SETCONTEXT:
      // The fields draw the pre-edit themselves; the input method shows
      // its candidates only.
      lParam &= ~static_cast<std::intptr_t>(ISC_SHOWUICOMPOSITIONWINDOW);
      break;
    case WM_IME_STARTCOMPOSITION:
      m_composing = true;
      PlaceAtCaret(window);
      return 0;
    case WM_IME_COMPOSITION: {
      // The committed text first (the system makes it WM_IME_CHAR, then
      // WM_CHAR, for which a field checks what it takes), then a pre-edit
      // that may follow it at once.
      if (lParam & GCS_RESULTSTR) {
        events.Composition({}, 0);
        DefWindowProcW(hwnd, message, wParam, lParam & ~static_cast<std::intptr_t>(GCS_COMPSTR | GCS_CURSORPOS));
      }
      if (lParam & (GCS_COMPSTR | GCS_CURSORPOS)) {
        CContext context(hwnd);
        if (context.Get() != nullptr) {
          const std::u16string text = CompositionText(context.Get());
          const LONG cursor = ImmGetCompositionStringW(context.Get(), GCS_CURSORPOS, nullptr, 0);
          events.Composition(text, cursor < 0 ? text.size() : static_cast<std::size_t>(cursor));
        }
      }
      return 0;
    }
    case WM_IME_ENDCOMPOSITION:
      m_composing = false;
      events.Composition({}, 0);
      break;
    default: break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace quellor
