#include "submit/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quellor {

namespace {

bool IsAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::string Choose(const EnvironmentLookup& environment, const char* name, const std::string& builtIn) {
  std::optional<std::string> value = environment ? environment(name) : std::nullopt;
  if (value && !value->empty()) return std::move(*value);
  return builtIn;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether every character of `text` is one of `allowed`.
bool ConsistsOf(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

// A host name as a browser keeps it: lowercase letters, digits, "-", "_"
// and "." (a browser lowercases letters and decodes percent escapes). A
// name whose last label is a number is an IPv4 address to a browser, which
// writes it as four decimal numbers ("127.1" and "0x7f.0.0.1" become
// "127.0.0.1"), so it must be written that way.
bool IsCanonicalHostName(std::string_view host) {
  if (host.empty() || !ConsistsOf(host, "abcdefghijklmnopqrstuvwxyz0123456789-_.")) return false;
  std::string_view name = host.ends_with('.') ? host.substr(0, host.size() - 1) : host;
  const std::string_view last = name.substr(name.rfind('.') + 1);
  const bool endsInNumber = (!last.empty() && ConsistsOf(last, "0123456789")) || last.starts_with("0x");
  if (!endsInNumber) return true;
  if (name.size() != host.size()) return false;
  int parts = 0;
  for (std::size_t start = 0; start <= name.size(); ++parts) {
    const std::size_t dot = std::min(name.find('.', start), name.size());
    const std::string_view part = name.substr(start, dot - start);
    if (part.empty() || part.size() > 3 || !ConsistsOf(part, "0123456789") || (part.size() > 1 && part[0] == '0') ||
        std::stoi(std::string(part)) > 255) {
      return false;
    }
    start = dot + 1;
  }
  return parts == 4;
}

// An IPv6 address (the text between the brackets) as a browser writes it:
// eight groups of lowercase hexadecimal without leading zeros, the first
// longest run of two or more zero groups written as "::", no embedded IPv4
// form (RFC 5952 and the WHATWG URL serialiser agree on this form).
bool IsCanonicalIpv6(std::string_view text) {
  if (text.empty() || !ConsistsOf(text, "0123456789abcdef:")) return false;
  std::vector<unsigned> groups;
  std::size_t gap = std::string_view::npos;  // where "::" stands, in groups
  std::size_t i = 0;
  if (text.starts_with("::")) {
    gap = 0;
    i = 2;
  }
  while (i < text.size()) {
    const std::size_t end = std::min(text.find(':', i), text.size());
    const std::string_view group = text.substr(i, end - i);
    if (group.empty() || group.size() > 4) return false;
    groups.push_back(static_cast<unsigned>(std::stoul(std::string(group), nullptr, 16)));
    i = end;
    if (i == text.size()) break;
    if (text.substr(i).starts_with("::")) {
      if (gap != std::string_view::npos) return false;
      gap = groups.size();
      i += 2;
    } else {
      ++i;
      if (i == text.size()) return false;  // a trailing single ":"
    }
  }
  if (gap == std::string_view::npos ? groups.size() != 8 : groups.size() > 7) return false;
  if (gap != std::string_view::npos) groups.insert(groups.begin() + gap, 8 - groups.size(), 0u);

  // The browser's form of the same address.
  std::size_t runStart = 0, runLength = 0;
  for (std::size_t start = 0; start < 8;) {
    std::size_t length = 0;
    while (start + length < 8 && groups[start + length] == 0) ++length;
    if (length > runLength) {
      runStart = start;
      runLength = length;
    }
    start += length + 1;
  }
  std::string canonical;
  for (std::size_t g = 0; g < 8; ++g) {
    if (runLength >= 2 && g == runStart) {
      canonical += g == 0 ? "::" : ":";
      g += runLength - 1;
      continue;
    }
    char piece[8];
    std::snprintf(piece, sizeof piece, "%x", groups[g]);
    canonical += piece;
    if (g != 7) canonical += ':';
  }
  return canonical == text;
}

// Whether a path holds a "." or ".." segment, also with its dots written as
// "%2e": a browser removes them.
bool HasDotSegment(std::string_view path) {
  for (std::size_t start = 0; start < path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    // One pass is enough: a "." put in for an escape never forms a new one.
    std::string segment;
    for (std::size_t i = start; i < end; ++i) {
      const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(path[i])));
      if (lower == '%' && i + 2 < end && path[i + 1] == '2' && (path[i + 2] == 'e' || path[i + 2] == 'E')) {
        segment += '.';
        i += 2;
      } else {
        segment += lower;
      }
    }
    if (segment == "." || segment == "..") return true;
    start = end + 1;
  }
  return false;
}

// Letters, digits, the given punctuation and well-formed percent escapes
// ("%" and two hexadecimal digits), nothing else.
bool IsUriText(std::string_view text, std::string_view punctuation) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size() || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2])) return false;
      i += 2;
    } else if (!IsAsciiLetterOrDigit(c) && punctuation.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool IsValidSiteRoot(std::string_view siteRoot) {
  // RFC 3986: "http" or "https" "://" authority path-abempty, where the
  // authority is host [":" port] (no user info: the root is no login) and
  // the path ends in "/". No query or fragment: the request path and its
  // query are appended to the root. And already in the form a browser
  // gives it (the WHATWG URL rules), since the success page is recognised
  // by the exact text of the URL the browser reports.
  std::string_view rest;
  unsigned defaultPort = 0;
  if (siteRoot.starts_with("http://")) {
    rest = siteRoot.substr(7);
    defaultPort = 80;
  } else if (siteRoot.starts_with("https://")) {
    rest = siteRoot.substr(8);
    defaultPort = 443;
  } else {
    return false;
  }
  const std::size_t pathStart = rest.find('/');
  if (pathStart == std::string_view::npos) return false;
  const std::string_view authority = rest.substr(0, pathStart);
  const std::string_view path = rest.substr(pathStart);

  std::string_view host = authority;
  std::string_view port;
  bool hasPort = false;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos || !IsCanonicalIpv6(authority.substr(1, close - 1))) return false;
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return false;
    hasPort = !after.empty();
    port = hasPort ? after.substr(1) : std::string_view();
  } else {
    const std::size_t colon = authority.find(':');
    hasPort = colon != std::string_view::npos;
    host = authority.substr(0, colon);
    port = hasPort ? authority.substr(colon + 1) : std::string_view();
    if (!IsCanonicalHostName(host)) return false;
  }
  if (hasPort) {
    // Digits without a leading zero, 1 to 65535, and not the scheme's
    // default port, which a browser drops.
    if (port.empty() || port.size() > 5 || port.front() == '0' ||
        port.find_first_not_of("0123456789") != std::string_view::npos) {
      return false;
    }
    const unsigned number = static_cast<unsigned>(std::stoul(std::string(port)));
    if (number > 65535 || number == defaultPort) return false;
  }
  return path.ends_with('/') && IsUriText(path, "-._~!$&'()*+,;=:@/") && !HasDotSegment(path);
}

bool IsValidSigningSecret(std::string_view signingSecret) {
  if (signingSecret.size() != 32) return false;
  for (const char c : signingSecret) {
    if (!IsAsciiLetterOrDigit(c)) return false;
  }
  return true;
}

std::optional<Settings> LoadSettings(const EnvironmentLookup& environment, const Settings& builtIn,
                                     std::string& error) {
  Settings settings{Choose(environment, kSiteRootSettingName, builtIn.siteRoot),
                    Choose(environment, kSigningSecretSettingName, builtIn.signingSecret)};
  // The messages never quote a value: the secret must not leak, and a
  // mistyped secret pasted into the root would leak the same way.
  if (settings.siteRoot.empty()) {
    error = std::string(kSiteRootSettingName) + " is not set (set it in the environment or give it to the build)";
    return std::nullopt;
  }
  if (!IsValidSiteRoot(settings.siteRoot)) {
    error = std::string(kSiteRootSettingName) +
            " is not an absolute http:// or https:// URL ending in \"/\", written as a browser writes it";
    return std::nullopt;
  }
  if (settings.signingSecret.empty()) {
    error = std::string(kSigningSecretSettingName) + " is not set (set it in the environment or give it to the build)";
    return std::nullopt;
  }
  if (!IsValidSigningSecret(settings.signingSecret)) {
    error = std::string(kSigningSecretSettingName) + " is not exactly 32 ASCII letters and digits";
    return std::nullopt;
  }
  return settings;
}

bool SettingsMissing(const EnvironmentLookup& environment, const Settings& builtIn) {
  return Choose(environment, kSiteRootSettingName, builtIn.siteRoot).empty() ||
         Choose(environment, kSigningSecretSettingName, builtIn.signingSecret).empty();
}

}  // namespace quellor
