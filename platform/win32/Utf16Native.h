#pragma once

#include <string>
#include <string_view>

namespace quellor {

// The framework's text is UTF-8, Windows' own is UTF-16 (wchar_t). Invalid
// UTF-8, and unpaired surrogates the other way, become U+FFFD, as
// MultiByteToWideChar and WideCharToMultiByte do with CP_UTF8.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace quellor
