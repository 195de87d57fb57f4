#include "detect/windows/TextNative.h"

#include <windows.h>

#include <climits>

namespace quellor {

namespace {

std::string NarrowFromWide(std::wstring_view text, UINT codePage) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string narrow(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), length, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

std::wstring WideFromNarrow(std::string_view text, UINT codePage) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), size);
  return wide;
}

}  // namespace

std::string AnsiFromWide(std::wstring_view text) { return NarrowFromWide(text, CP_ACP); }

std::wstring WideFromAnsi(std::string_view text) { return WideFromNarrow(text, CP_ACP); }

std::string Utf8FromCodePage(std::string_view text, unsigned codePage) {
  return NarrowFromWide(WideFromNarrow(text, codePage), CP_UTF8);
}

}  // namespace quellor
