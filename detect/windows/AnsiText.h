#pragma once

#include "detect/windows/Win32.h"

#include <string>
#include <string_view>

namespace quellor {

// Text of the report is narrow text in the system's ANSI code page, as the
// server has always received it. Characters that the code page lacks become
// its default character ("?").
std::string AnsiFromWide(std::wstring_view text);

// The other way, for query texts and property names (plain ASCII in practice).
std::wstring WideFromAnsi(std::string_view text);

}  // namespace quellor
