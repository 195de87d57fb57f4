#include "platform/Accessibility.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace quellor {

namespace {

std::string EncodeUtf8(std::u32string_view text) {
  std::string encoded;
  for (char32_t codePoint : text) AppendUtf8(encoded, codePoint);
  return encoded;
}

}  // namespace

std::size_t AccessibleCharacterCount(std::string_view text) { return DecodeUtf8(text).size(); }

std::string AccessibleSubstring(std::string_view text, std::size_t start, std::size_t end) {
  const std::u32string characters = DecodeUtf8(text);
  end = std::min(end, characters.size());
  start = std::min(start, end);
  return EncodeUtf8(std::u32string_view(characters).substr(start, end - start));
}

AccessibleTextChange DiffAccessibleText(std::string_view before, std::string_view after,
                                        std::optional<std::size_t> caretAfter) {
  const std::u32string was = DecodeUtf8(before);
  const std::u32string now = DecodeUtf8(after);
  const std::size_t shorter = std::min(was.size(), now.size());
  const auto commonEnd = [&was, &now](std::size_t limit) {
    std::size_t length = 0;
    while (length < limit && was[was.size() - 1 - length] == now[now.size() - 1 - length]) ++length;
    return length;
  };
  std::size_t prefix = 0;
  std::size_t suffix = 0;
  const bool caretEndsChange = caretAfter && *caretAfter <= now.size() && now.size() - *caretAfter <= was.size() &&
                               commonEnd(now.size() - *caretAfter) == now.size() - *caretAfter;
  if (caretEndsChange) {
    // What follows the caret is untouched; the change starts where the
    // texts part, but never after the caret.
    suffix = now.size() - *caretAfter;
    const std::size_t limit = std::min(*caretAfter, was.size() - suffix);
    while (prefix < limit && was[prefix] == now[prefix]) ++prefix;
  } else {
    while (prefix < shorter && was[prefix] == now[prefix]) ++prefix;
    suffix = commonEnd(shorter - prefix);
  }
  AccessibleTextChange change;
  change.start = prefix;
  change.removed = EncodeUtf8(std::u32string_view(was).substr(prefix, was.size() - suffix - prefix));
  change.inserted = EncodeUtf8(std::u32string_view(now).substr(prefix, now.size() - suffix - prefix));
  return change;
}

}  // namespace quellor
