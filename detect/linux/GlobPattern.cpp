#include "detect/linux/GlobPattern.h"

#include <cctype>

namespace quellor {

namespace {

bool IsClassName(std::string_view name) {
  for (std::string_view known :
       {"alnum", "alpha", "blank", "cntrl", "digit", "graph", "lower", "print", "punct", "space", "upper", "xdigit"}) {
    if (name == known) return true;
  }
  return false;
}

// A character class name of a bracket expression ("[:digit:]").
bool InClass(std::string_view name, unsigned char c) {
  if (name == "alnum") return std::isalnum(c);
  if (name == "alpha") return std::isalpha(c);
  if (name == "blank") return c == ' ' || c == '\t';
  if (name == "cntrl") return std::iscntrl(c);
  if (name == "digit") return std::isdigit(c);
  if (name == "graph") return std::isgraph(c);
  if (name == "lower") return std::islower(c);
  if (name == "print") return std::isprint(c);
  if (name == "punct") return std::ispunct(c);
  if (name == "space") return std::isspace(c);
  if (name == "upper") return std::isupper(c);
  if (name == "xdigit") return std::isxdigit(c);
  return false;
}

// Where the class name of "[:name:]" at `open` ends (at its ":]"), or npos.
// A class name is lower-case letters up to ":]"; anything else makes the "["
// an ordinary member (as glibc reads it).
size_t ClassNameEnd(std::string_view pattern, size_t open) {
  if (!pattern.substr(open).starts_with("[:")) return std::string_view::npos;
  size_t end = open + 2;
  while (end < pattern.size() && pattern[end] >= 'a' && pattern[end] < 'z') ++end;
  return pattern.substr(end).starts_with(":]") ? end : std::string_view::npos;
}

// Matches one pattern element at `p` (not "*") against c. Sets `next` to the
// element's end. A "[" without its "]" stands for itself; a trailing
// backslash and an unknown class name ("[[:nope:]]") that no earlier member
// of its bracket outmatched match nothing.
bool MatchElement(std::string_view pattern, size_t p, char c, size_t& next) {
  const char first = pattern[p];
  if (first == '?') {
    next = p + 1;
    return true;
  }
  if (first == '\\') {
    next = p + 2;
    return p + 1 < pattern.size() && pattern[p + 1] == c;
  }
  if (first != '[') {
    next = p + 1;
    return first == c;
  }
  size_t i = p + 1;
  const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negated) ++i;
  bool matched = false;
  bool firstMember = true;
  while (i < pattern.size() && (pattern[i] != ']' || firstMember)) {
    firstMember = false;
    if (const size_t end = ClassNameEnd(pattern, i); end != std::string_view::npos) {
      const std::string_view name = pattern.substr(i + 2, end - i - 2);
      // glibc stops at the first member that matches; an unknown class it
      // reaches before one matches nothing at all.
      if (!IsClassName(name) && !matched) return false;
      matched |= InClass(name, static_cast<unsigned char>(c));
      i = end + 2;
      continue;
    }
    char low = pattern[i];
    if (low == '\\') {
      if (i + 1 >= pattern.size()) return false;
      low = pattern[++i];
    }
    ++i;
    char high = low;
    if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
      high = pattern[i + 1];
      // A class cannot end a range; glibc then matches nothing.
      if (high == '[' && ClassNameEnd(pattern, i + 1) != std::string_view::npos) return false;
      if (high == '\\' && i + 2 < pattern.size()) high = pattern[++i + 1];
      i += 2;
    }
    const auto u = static_cast<unsigned char>(c);
    if (static_cast<unsigned char>(low) <= u && u <= static_cast<unsigned char>(high)) matched = true;
  }
  if (i >= pattern.size()) {  // no closing bracket: a plain "["
    next = p + 1;
    return c == '[';
  }
  next = i + 1;
  return matched != negated;
}

}  // namespace

bool MatchesGlob(std::string_view pattern, std::string_view text) {
  // Every element but "*" takes exactly one character, so only the last "*"
  // ever needs to take more: on a mismatch it takes one more character and
  // matching resumes after it. Earlier stars never need to change.
  size_t p = 0, t = 0;
  size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starT = t;
      continue;
    }
    size_t next = 0;
    if (p < pattern.size() && MatchElement(pattern, p, text[t], next)) {
      p = next;
      ++t;
      continue;
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    t = ++starT;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace quellor
