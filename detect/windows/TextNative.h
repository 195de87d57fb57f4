#pragma once

#include <string>
#include <string_view>

namespace quellor {

// The system's ANSI code page (CP_ACP).
inline constexpr unsigned kAnsiCodePage = 0;

// Text of the report is narrow text in the system's ANSI code page, as the
// server has always received it. Characters that the code page lacks become
// its default character ("?").
std::string AnsiFromWide(std::wstring_view text);

// The other way, for query texts and property names (plain ASCII in practice).
std::wstring WideFromAnsi(std::string_view text);

// Narrow text of `codePage` as UTF-8, the encoding of every text the windows
// show (MultiByteToWideChar, then WideCharToMultiByte with CP_UTF8). Bytes
// that are no character of the code page become U+FFFD or the code page's
// nearest character, as MultiByteToWideChar decides.
std::string Utf8FromCodePage(std::string_view text, unsigned codePage = kAnsiCodePage);

}  // namespace quellor
