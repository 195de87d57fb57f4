#pragma once

#include <string>
#include <string_view>

namespace quellor {

// Text between Windows' code pages and UTF-16, for the Windows files of every
// area (the probes, the framework's backend, the browser engines). Standard
// types only: any file may include it.

// The code pages, as the Windows SDK numbers them.
inline constexpr unsigned kAnsiCodePage = 0;        // the system's ANSI code page (CP_ACP)
inline constexpr unsigned kThreadAnsiCodePage = 3;  // the calling thread's (CP_THREAD_ACP)
inline constexpr unsigned kUtf8CodePage = 65001;    // CP_UTF8

// Narrow text of `codePage` as UTF-16, and UTF-16 as narrow text of
// `codePage` (MultiByteToWideChar and WideCharToMultiByte without flags).
// Characters that a code page lacks become its default character ("?");
// bytes that are no character of it, and unpaired surrogates the other way,
// become what Windows makes of them (U+FFFD for UTF-8). Empty text, or text
// that is no text at all, gives empty text.
std::wstring WideFromCodePage(std::string_view text, unsigned codePage);
std::string CodePageFromWide(std::wstring_view text, unsigned codePage);

// The framework's text is UTF-8, Windows' own is UTF-16 (wchar_t).
inline std::wstring WideFromUtf8(std::string_view utf8) { return WideFromCodePage(utf8, kUtf8CodePage); }
inline std::string Utf8FromWide(std::wstring_view wide) { return CodePageFromWide(wide, kUtf8CodePage); }

// The report's text is narrow text in the system's ANSI code page, as the
// server has always received it.
inline std::string AnsiFromWide(std::wstring_view text) { return CodePageFromWide(text, kAnsiCodePage); }
// The other way, for query texts and property names (plain ASCII in practice).
inline std::wstring WideFromAnsi(std::string_view text) { return WideFromCodePage(text, kAnsiCodePage); }

// The browser's texts are narrow text in the calling thread's ANSI code
// page, as the WebBrowser control hands them over.
inline std::string ThreadAnsiFromWide(std::wstring_view text) { return CodePageFromWide(text, kThreadAnsiCodePage); }
inline std::wstring WideFromThreadAnsi(std::string_view text) { return WideFromCodePage(text, kThreadAnsiCodePage); }

// Narrow text of `codePage` as UTF-8, the encoding of every text the windows
// show.
inline std::string Utf8FromCodePage(std::string_view text, unsigned codePage = kAnsiCodePage) {
  return Utf8FromWide(WideFromCodePage(text, codePage));
}

}  // namespace quellor
