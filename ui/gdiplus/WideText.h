#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

// The drawing layer's UTF-8 text as the UTF-16 that GDI+ takes. When
// `unitOfByte` is given it receives, for every byte of `utf8` and one past
// the end, the index of the UTF-16 unit where that byte's character starts.
// A broken sequence becomes U+FFFD, byte by byte.
std::wstring Utf16ForGdiplus(std::string_view utf8, std::vector<std::size_t>* unitOfByte = nullptr);
std::string Utf8FromGdiplus(std::wstring_view wide);

}  // namespace quellor
