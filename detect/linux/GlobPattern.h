#pragma once

#include <string_view>

namespace quellor {

// fnmatch(3) without flags, as udev matches hwdb patterns: "*", "?",
// bracket expressions ("[0-9A-F]", "[!x]", "[[:digit:]]") and backslash
// escapes; but in time proportional to the pattern's length times the text's
// (fnmatch backtracks without bound on patterns with many "*").
bool MatchesGlob(std::string_view pattern, std::string_view text);

}  // namespace quellor
