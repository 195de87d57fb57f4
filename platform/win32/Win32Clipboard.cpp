#include "platform/win32/Win32Clipboard.h"

#include "platform/win32/ClipboardNative.h"
#include "platform/win32/Utf16Native.h"

#include <utility>

namespace quellor {

std::string ToCrLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string ToLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

void CWin32Clipboard::SetText(ClipboardSelection selection, std::string_view utf8) {
  if (selection != ClipboardSelection::Clipboard) return;
  SetClipboardUnicodeTextNative(WideFromUtf8(ToCrLfLineEnds(utf8)));
}

void CWin32Clipboard::RequestText(ClipboardSelection selection,
                                  std::function<void(std::optional<std::string> utf8)> receive) {
  std::optional<std::string> text;
  if (selection == ClipboardSelection::Clipboard) {
    if (std::optional<std::wstring> wide = ClipboardUnicodeTextNative()) text = ToLfLineEnds(Utf8FromWide(*wide));
  }
  receive(std::move(text));
}

}  // namespace quellor
