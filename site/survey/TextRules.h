#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quellor::survey {

// Small text operations the item rules share. Every comparison is ASCII case
// insensitive; other characters compare as bytes (display text is UTF-8).

bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Position of `needle` in `text`, or npos.
std::size_t FindNoCase(std::string_view text, std::string_view needle);
bool ContainsNoCase(std::string_view text, std::string_view needle);
bool ContainsAnyNoCase(std::string_view text, std::initializer_list<std::string_view> needles);

// Whether `word` occurs as a word of its own: neither neighbour is an ASCII
// letter or digit.
bool ContainsWordNoCase(std::string_view text, std::string_view word);

// Drops the trademark marks "(R)", "(TM)", "(C)" (any case), "®", "™" and
// "©", then collapses runs of spaces and trims.
std::string WithoutMarks(std::string_view text);

// One space between words, none at either end.
std::string CollapseSpaces(std::string_view text);

// Removes every occurrence of `needle` (any case) and collapses the spaces.
std::string Without(std::string_view text, std::string_view needle);

}  // namespace quellor::survey
