#include "platform/win32/ClipboardNative.h"

#include <windows.h>

#include <cstring>

namespace quellor {

namespace {

// EmptyClipboard makes the window that opened the clipboard its owner, and
// SetClipboardData fails for a clipboard opened without one; a message-only
// window of the calling thread serves. It lives as long as the process.
HWND ClipboardOwnerWindow() {
  static const HWND window =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  return window;
}

// Another program may hold the clipboard for a moment (a clipboard manager
// reading what was just copied): a few more tries before giving up.
class ClipboardOpening {
 public:
  ClipboardOpening() {
    const HWND owner = ClipboardOwnerWindow();
    for (int attempt = 0; attempt < 10 && !m_open; ++attempt) {
      if (attempt > 0) Sleep(5);
      m_open = OpenClipboard(owner) != FALSE;
    }
  }
  ~ClipboardOpening() {
    if (m_open) CloseClipboard();
  }
  ClipboardOpening(const ClipboardOpening&) = delete;
  ClipboardOpening& operator=(const ClipboardOpening&) = delete;

  bool IsOpen() const { return m_open; }

 private:
  bool m_open = false;
};

}  // namespace

bool SetClipboardUnicodeTextNative(std::wstring_view text) {
  // CF_UNICODETEXT is NUL-terminated; the clipboard takes the memory over
  // once SetClipboardData succeeds.
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return false;
  auto* data = static_cast<wchar_t*>(GlobalLock(memory));
  if (data == nullptr) {
    GlobalFree(memory);
    return false;
  }
  if (!text.empty()) std::memcpy(data, text.data(), text.size() * sizeof(wchar_t));
  data[text.size()] = L'\0';
  GlobalUnlock(memory);

  ClipboardOpening clipboard;
  if (!clipboard.IsOpen() || !EmptyClipboard() || SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
    GlobalFree(memory);
    return false;
  }
  return true;
}

std::optional<std::wstring> ClipboardUnicodeTextNative() {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::nullopt;
  ClipboardOpening clipboard;
  if (!clipboard.IsOpen()) return std::nullopt;
  HANDLE memory = GetClipboardData(CF_UNICODETEXT);
  if (memory == nullptr) return std::nullopt;
  const auto* data = static_cast<const wchar_t*>(GlobalLock(memory));
  if (data == nullptr) return std::nullopt;
  // The text ends at its NUL, or at the end of the memory of a program that
  // left the NUL out.
  const SIZE_T capacity = GlobalSize(memory) / sizeof(wchar_t);
  SIZE_T length = 0;
  while (length < capacity && data[length] != L'\0') ++length;
  std::wstring text(data, length);
  GlobalUnlock(memory);
  return text;
}

}  // namespace quellor
