#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace quellor::edit_text {

// What the text field does with its text, apart from any window: words,
// and what a paste inserts. Offsets are character offsets (the field holds
// ASCII only).

// Where a word-wise move goes: on to the end of the next word (GTK), or to
// the start of the next word (Windows), whose edit control also takes each
// run of punctuation as a word of its own.
enum class WordMoves { ToWordEnd, ToWordStart };

// Words are runs of letters and digits: ".", "@", "-", "_" and every other
// character end one, so "li.ming@my-mail.com" holds five.
bool IsWordCharacter(char c);

// Where Ctrl+Right (and Ctrl+Delete) from `index` goes.
std::size_t NextWordStop(std::string_view text, std::size_t index, WordMoves moves);
// Where Ctrl+Left (and Ctrl+Backspace) from `index` goes: the start of the
// word before, or (Windows) of the run of punctuation before.
std::size_t PreviousWordStop(std::string_view text, std::size_t index, WordMoves moves);
// What a double click on character `index` selects, as [first, second): its
// word, or the run of separators it belongs to. Empty for an empty text.
std::pair<std::size_t, std::size_t> WordAround(std::string_view text, std::size_t index);

// What a paste inserts: line breaks and the white space around the text
// removed, and any control character left inside dropped.
std::string CleanPastedText(std::string_view text);

// A phone number as contact cards and chats write it, pasted into the phone
// field: "138 0013 8000", "138-0013-8000", "(+86) 138 0013 8000", "0086
// 13800138000", with any space, dash, full stop, bracket or full-width
// digit of theirs. It becomes its digits, without the country code when
// eleven digits remain. Text that is not made of digits and such
// separators (a leading "+" allowed), and a number with another country's
// code, stays as it is, for the phone rule to judge.
std::string NormalisePastedPhoneNumber(std::string_view utf8);

}  // namespace quellor::edit_text
