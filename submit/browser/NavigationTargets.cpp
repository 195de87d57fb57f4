#include "submit/browser/NavigationTargets.h"

#include <cctype>
#include <string>
#include <vector>

namespace quellor {

namespace {

// A URI reference split as RFC 3986 appendix B does; each part remembers
// whether it was there at all ("?" with an empty query is a query).
struct UriParts {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

UriParts SplitUri(std::string_view text) {
  UriParts parts;
  const std::size_t hash = text.find('#');
  if (hash != std::string_view::npos) {
    parts.fragment = std::string(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  const std::size_t question = text.find('?');
  if (question != std::string_view::npos) {
    parts.query = std::string(text.substr(question + 1));
    text = text.substr(0, question);
  }
  const std::size_t colon = text.find(':');
  if (colon != std::string_view::npos && colon > 0 && text.substr(0, colon).find('/') == std::string_view::npos) {
    parts.scheme = std::string(text.substr(0, colon));
    text = text.substr(colon + 1);
  }
  if (text.starts_with("//")) {
    const std::size_t slash = text.find('/', 2);
    parts.authority = std::string(text.substr(2, slash == std::string_view::npos ? std::string_view::npos : slash - 2));
    text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
  }
  parts.path = std::string(text);
  return parts;
}

std::string JoinUri(const UriParts& parts) {
  std::string text;
  if (parts.scheme) text += *parts.scheme + ":";
  if (parts.authority) text += "//" + *parts.authority;
  text += parts.path;
  if (parts.query) text += "?" + *parts.query;
  if (parts.fragment) text += "#" + *parts.fragment;
  return text;
}

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string_view input) {
  std::string output;
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.remove_prefix(3);
    } else if (input.starts_with("./")) {
      input.remove_prefix(2);
    } else if (input.starts_with("/./")) {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../") || input == "/..") {
      input = input.size() == 3 ? std::string_view("/") : input.substr(3);
      const std::size_t last = output.rfind('/');
      output.erase(last == std::string::npos ? 0 : last);
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      const std::size_t next = input.find('/', 1);
      output.append(input.substr(0, next));
      input = next == std::string_view::npos ? std::string_view() : input.substr(next);
    }
  }
  return output;
}

bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

void AppendUtf8(std::string& out, unsigned long code) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The character references an attribute value may hold in practice: the
// five named ones and numeric ones. Others stay as written.
std::string DecodeCharacterReferences(std::string_view text) {
  static constexpr struct {
    std::string_view name;
    char value;
  } kNamed[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::string_view rest = text.substr(i + 1);
    bool decoded = false;
    for (const auto& named : kNamed) {
      if (rest.starts_with(named.name)) {
        out += named.value;
        i += named.name.size();
        decoded = true;
        break;
      }
    }
    if (!decoded && rest.starts_with("#")) {
      const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
      std::size_t end = hex ? 2 : 1;
      unsigned long code = 0;
      while (end < rest.size() && end < 10 && std::isxdigit(static_cast<unsigned char>(rest[end])) &&
             (hex || std::isdigit(static_cast<unsigned char>(rest[end])))) {
        const char c = Lower(rest[end]);
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(c <= '9' ? c - '0' : c - 'a' + 10);
        ++end;
      }
      if (end > (hex ? 2u : 1u)) {
        AppendUtf8(out, code);
        i += end + (end < rest.size() && rest[end] == ';' ? 1 : 0);
        decoded = true;
      }
    }
    if (!decoded) out += '&';
  }
  return out;
}

// The characters each part of a URL may not hold raw, beyond the control
// characters and the bytes above 0x7E, which none may (the URL Standard's
// percent-encode sets for special schemes).
constexpr std::string_view kPathEncoded = " \"#<>?`{}";
constexpr std::string_view kQueryEncoded = " \"#<>'";
constexpr std::string_view kFragmentEncoded = " \"<>`";

std::string PercentEncode(std::string_view text, std::string_view alsoEncoded) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E || alsoEncoded.find(c) != std::string_view::npos) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// The authority of an http(s) URL with its host in lowercase and without
// the scheme's default port; nullopt when a browser would refuse it.
std::optional<std::string> NormalizeAuthority(std::string_view authority, unsigned defaultPort) {
  std::string userinfo;
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    userinfo = PercentEncode(authority.substr(0, at + 1), {});
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with("[")) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') return std::nullopt;
    if (!after.empty()) port = after.substr(1);
  } else {
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::nullopt;
  std::string normalized = userinfo;
  for (const char c : host) {
    const auto byte = static_cast<unsigned char>(c);
    // What no host name may hold (the brackets only around an IPv6 address).
    if (byte <= 0x20 || byte >= 0x7F || std::string_view("\"#%/<>?@\\^|").find(c) != std::string_view::npos)
      return std::nullopt;
    normalized += Lower(c);
  }
  unsigned number = 0;
  for (const char c : port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
    if (number > 65535) return std::nullopt;
  }
  if (!port.empty() && number != defaultPort) normalized += ":" + std::to_string(number);
  return normalized;
}

}  // namespace

std::string ResolveUrlReference(std::string_view base, std::string_view reference) {
  const UriParts relative = SplitUri(reference);
  if (relative.scheme) return std::string(reference);
  UriParts target = SplitUri(base);
  target.fragment = relative.fragment;
  if (relative.authority) {
    target.authority = relative.authority;
    target.path = RemoveDotSegments(relative.path);
    target.query = relative.query;
  } else if (relative.path.empty()) {
    if (relative.query) target.query = relative.query;
  } else {
    if (relative.path.front() == '/') {
      target.path = RemoveDotSegments(relative.path);
    } else if (target.authority && target.path.empty()) {
      target.path = RemoveDotSegments("/" + relative.path);
    } else {
      const std::size_t slash = target.path.rfind('/');
      target.path = RemoveDotSegments(target.path.substr(0, slash == std::string::npos ? 0 : slash + 1) + relative.path);
    }
    target.query = relative.query;
  }
  return JoinUri(target);
}

std::optional<std::string> NormalizeHttpUrl(std::string_view url) {
  while (!url.empty() && static_cast<unsigned char>(url.front()) <= ' ') url.remove_prefix(1);
  while (!url.empty() && static_cast<unsigned char>(url.back()) <= ' ') url.remove_suffix(1);
  std::string cleaned;
  for (const char c : url) {
    if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
  }
  UriParts parts = SplitUri(cleaned);
  if (!parts.scheme || !parts.authority) return std::nullopt;
  for (char& c : *parts.scheme) c = Lower(c);
  const bool secure = *parts.scheme == "https";
  if (!secure && *parts.scheme != "http") return std::nullopt;
  std::optional<std::string> authority = NormalizeAuthority(*parts.authority, secure ? 443 : 80);
  if (!authority) return std::nullopt;
  parts.authority = std::move(*authority);
  parts.path = RemoveDotSegments(PercentEncode(parts.path, kPathEncoded));
  if (parts.path.empty()) parts.path = "/";
  if (parts.query) parts.query = PercentEncode(*parts.query, kQueryEncoded);
  if (parts.fragment) parts.fragment = PercentEncode(*parts.fragment, kFragmentEncoded);
  return JoinUri(parts);
}

std::optional<RefreshTarget> ParseRefresh(std::string_view value) {
  std::size_t at = 0;
  const auto skipSpaces = [&] {
    while (at < value.size() && IsHtmlSpace(value[at])) ++at;
  };
  skipSpaces();
  RefreshTarget refresh;
  const std::size_t digitsStart = at;
  while (at < value.size() && std::isdigit(static_cast<unsigned char>(value[at]))) {
    if (refresh.delaySeconds < 100000000u) refresh.delaySeconds = refresh.delaySeconds * 10 + (value[at] - '0');
    ++at;
  }
  if (at == digitsStart && (at >= value.size() || value[at] != '.')) return std::nullopt;
  while (at < value.size() && (std::isdigit(static_cast<unsigned char>(value[at])) || value[at] == '.')) ++at;
  if (at < value.size()) {
    if (value[at] != ';' && value[at] != ',' && !IsHtmlSpace(value[at])) return std::nullopt;
    skipSpaces();
    if (at < value.size() && (value[at] == ';' || value[at] == ',')) ++at;
    skipSpaces();
  }
  std::string_view url = value.substr(at);
  // "URL=" is optional; without all of it the rest is the URL.
  std::size_t keyEnd = at;
  if (value.size() - at >= 3 && EqualsIgnoringCase(value.substr(at, 3), "url")) {
    keyEnd = at + 3;
    while (keyEnd < value.size() && IsHtmlSpace(value[keyEnd])) ++keyEnd;
    if (keyEnd < value.size() && value[keyEnd] == '=') {
      ++keyEnd;
      while (keyEnd < value.size() && IsHtmlSpace(value[keyEnd])) ++keyEnd;
      url = value.substr(keyEnd);
    }
  }
  if (!url.empty() && (url.front() == '"' || url.front() == '\'')) {
    const char quote = url.front();
    url.remove_prefix(1);
    url = url.substr(0, url.find(quote));
  }
  while (!url.empty() && static_cast<unsigned char>(url.back()) <= ' ') url.remove_suffix(1);
  refresh.url = std::string(url);
  return refresh;
}

std::optional<RefreshTarget> FindMetaRefresh(std::string_view html) {
  std::size_t at = 0;
  while (at < html.size()) {
    const std::size_t open = html.find('<', at);
    if (open == std::string_view::npos) return std::nullopt;
    if (html.substr(open).starts_with("<!--")) {
      const std::size_t close = html.find("-->", open + 4);
      if (close == std::string_view::npos) return std::nullopt;
      at = close + 3;
      continue;
    }
    at = open + 1;
    if (html.size() - at < 5 || !EqualsIgnoringCase(html.substr(at, 4), "meta") ||
        !(IsHtmlSpace(html[at + 4]) || html[at + 4] == '/')) {
      continue;
    }
    at += 4;
    std::string httpEquiv;
    std::optional<std::string> content;
    // The tag's attributes, up to its ">".
    while (at < html.size() && html[at] != '>') {
      if (IsHtmlSpace(html[at]) || html[at] == '/') {
        ++at;
        continue;
      }
      const std::size_t nameStart = at;
      while (at < html.size() && !IsHtmlSpace(html[at]) && html[at] != '=' && html[at] != '>' && html[at] != '/') ++at;
      const std::string_view name = html.substr(nameStart, at - nameStart);
      while (at < html.size() && IsHtmlSpace(html[at])) ++at;
      std::string_view attributeValue;
      if (at < html.size() && html[at] == '=') {
        ++at;
        while (at < html.size() && IsHtmlSpace(html[at])) ++at;
        if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
          const std::size_t close = html.find(html[at], at + 1);
          const std::size_t end = close == std::string_view::npos ? html.size() : close;
          attributeValue = html.substr(at + 1, end - at - 1);
          at = end == html.size() ? end : end + 1;
        } else {
          const std::size_t valueStart = at;
          while (at < html.size() && !IsHtmlSpace(html[at]) && html[at] != '>') ++at;
          attributeValue = html.substr(valueStart, at - valueStart);
        }
      }
      if (EqualsIgnoringCase(name, "http-equiv")) httpEquiv = DecodeCharacterReferences(attributeValue);
      if (EqualsIgnoringCase(name, "content") && !content) content = DecodeCharacterReferences(attributeValue);
    }
    if (EqualsIgnoringCase(httpEquiv, "refresh") && content) {
      if (auto refresh = ParseRefresh(*content)) return refresh;
    }
  }
  return std::nullopt;
}

std::optional<HttpUrlParts> SplitHttpUrl(std::string_view url) {
  HttpUrlParts parts;
  const std::size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  const std::string_view scheme = url.substr(0, schemeEnd);
  if (EqualsIgnoringCase(scheme, "https")) {
    parts.secure = true;
  } else if (!EqualsIgnoringCase(scheme, "http")) {
    return std::nullopt;
  }
  std::string_view rest = url.substr(schemeEnd + 3);
  rest = rest.substr(0, rest.find('#'));
  const std::size_t authorityEnd = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, authorityEnd);
  const std::string_view target = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view port;
  if (authority.starts_with("[")) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    parts.host = std::string(authority.substr(1, close - 1));
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after.front() != ':') return std::nullopt;
    if (!after.empty()) port = after.substr(1);
  } else {
    const std::size_t colon = authority.find(':');
    parts.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) port = authority.substr(colon + 1);
  }
  if (parts.host.empty()) return std::nullopt;
  parts.port = parts.secure ? 443 : 80;
  if (!port.empty()) {
    if (port.size() > 5) return std::nullopt;
    unsigned number = 0;
    for (const char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      number = number * 10 + static_cast<unsigned>(c - '0');
    }
    if (number == 0 || number > 65535) return std::nullopt;
    parts.port = number;
  }
  parts.target = std::string(target);
  if (target.empty() || target.front() == '?') parts.target.insert(parts.target.begin(), '/');
  return parts;
}

}  // namespace quellor
