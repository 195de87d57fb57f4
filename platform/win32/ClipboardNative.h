#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellor {

// The Windows clipboard's text as the clipboard holds it: UTF-16, format
// CF_UNICODETEXT (Windows offers text copied as CF_TEXT in it as well).
// Each call opens the clipboard for itself and closes it again. Call them
// on one thread, the window thread: the clipboard's owner is a hidden
// window of that thread.

// Replaces the clipboard's content with the text; false when the clipboard
// could not be opened or took no data.
bool SetClipboardUnicodeTextNative(std::wstring_view text);

// The clipboard's text up to its terminating NUL, or nothing when it holds
// no text or could not be opened.
std::optional<std::wstring> ClipboardUnicodeTextNative();

}  // namespace quellor
