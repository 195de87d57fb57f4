#include "site/survey/TextRules.h"

namespace quellor::survey {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool IsWordByte(char c) { return (c >= '0' && c <= '9') || (Lower(c) >= 'a' && Lower(c) <= 'z'); }

}  // namespace

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from) {
  if (needle.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    if (EqualNoCase(text.substr(i, needle.size()), needle)) return i;
  }
  return std::string_view::npos;
}

std::size_t FindNoCase(std::string_view text, std::string_view needle) { return FindNoCase(text, needle, 0); }

bool ContainsNoCase(std::string_view text, std::string_view needle) {
  return FindNoCase(text, needle) != std::string_view::npos;
}

bool ContainsAnyNoCase(std::string_view text, std::initializer_list<std::string_view> needles) {
  for (std::string_view needle : needles) {
    if (ContainsNoCase(text, needle)) return true;
  }
  return false;
}

bool ContainsWordNoCase(std::string_view text, std::string_view word) {
  for (std::size_t at = FindNoCase(text, word, 0); at != std::string_view::npos; at = FindNoCase(text, word, at + 1)) {
    const bool before = at > 0 && IsWordByte(text[at - 1]);
    const bool after = at + word.size() < text.size() && IsWordByte(text[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

std::string CollapseSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  for (char c : text) {
    if (c == ' ') {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += c;
  }
  return out;
}

std::string Without(std::string_view text, std::string_view needle) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (i + needle.size() <= text.size() && EqualNoCase(text.substr(i, needle.size()), needle)) {
      // Between two words it leaves them apart ("Radeon(TM)RX" reads
      // "Radeon RX", "Core(TM)2" "Core 2"); "FX(tm)-8350" reads "FX-8350".
      const std::size_t next = i + needle.size();
      if (!out.empty() && IsWordByte(out.back()) && next < text.size() && IsWordByte(text[next])) out += ' ';
      i = next;
    } else {
      out += text[i++];
    }
  }
  return CollapseSpaces(out);
}

std::string WithoutMarks(std::string_view text) {
  std::string out(text);
  for (std::string_view mark : {"(R)", "(TM)", "(C)", "®", "™", "©"}) {
    if (FindNoCase(out, mark) != std::string_view::npos) out = Without(out, mark);
  }
  return CollapseSpaces(out);
}

}  // namespace quellor::survey
