#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quellor::survey {

// The narrow encoding a report's strings are in. The tool writes the
// player's ANSI code page: GBK on a Chinese Windows (read here as GB18030,
// its superset), UTF-8 from the Linux tool (and from a Windows set to UTF-8).
enum class ReportEncoding { kUtf8, kGb18030 };

bool IsValidUtf8(std::string_view text);

// One choice for all the strings of one report: UTF-8 when every one of them
// is well-formed UTF-8, GB18030 otherwise. A single string cannot tell: the
// GBK bytes of "64 位" are also well-formed UTF-8 ("64 λ"), but a Chinese
// Windows' report always carries a caption that is not.
ReportEncoding ChooseEncoding(std::span<const std::string_view> texts);

// Longest display text, in characters: a longer one is cut and ends in "…".
inline constexpr std::size_t kMaxDisplayCharacters = 160;

// A report string as UTF-8 for display: transcoded from GB18030 (iconv),
// every byte sequence that is not a character replaced by U+FFFD; control
// characters become spaces, runs of white space one space, none at either
// end; cut at kMaxDisplayCharacters.
std::string DisplayText(std::string_view raw, ReportEncoding encoding);

}  // namespace quellor::survey
