#pragma once

#include <string>
#include <string_view>

namespace quellor {

// UTF-8 is the framework's narrow text; input arrives as code points.
void AppendUtf8(std::string& out, char32_t codePoint);
std::u32string DecodeUtf8(std::string_view text);
// Removes the last whole character of a UTF-8 text.
void PopBackUtf8(std::string& text);

}  // namespace quellor
