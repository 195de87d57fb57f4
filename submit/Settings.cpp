#include "submit/Settings.h"

#include <cstdlib>

namespace quellor {

namespace {

bool IsAsciiLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::string Choose(const EnvironmentLookup& environment, const char* name, const std::string& builtIn) {
  std::optional<std::string> value = environment ? environment(name) : std::nullopt;
  if (value && !value->empty()) return std::move(*value);
  return builtIn;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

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
  // query are appended to the root.
  std::string_view rest;
  if (siteRoot.starts_with("http://")) {
    rest = siteRoot.substr(7);
  } else if (siteRoot.starts_with("https://")) {
    rest = siteRoot.substr(8);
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
    // IP-literal: an IPv6 address in brackets.
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view address = authority.substr(1, close - 1);
    if (address.find(':') == std::string_view::npos ||
        address.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos) {
      return false;
    }
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return false;
    hasPort = !after.empty();
    port = hasPort ? after.substr(1) : std::string_view();
    host = authority.substr(0, close + 1);
  } else {
    const std::size_t colon = authority.find(':');
    hasPort = colon != std::string_view::npos;
    host = authority.substr(0, colon);
    port = hasPort ? authority.substr(colon + 1) : std::string_view();
    if (host.empty() || !IsUriText(host, "-._~!$&'()*+,;=")) return false;
  }
  if (hasPort) {
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) {
      return false;
    }
    const int number = std::stoi(std::string(port));
    if (number < 1 || number > 65535) return false;
  }
  return path.ends_with('/') && IsUriText(path, "-._~!$&'()*+,;=:@/");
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
  Settings settings{Choose(environment, kSiteRootSettingName, builtIn.m_strSiteRoot),
                    Choose(environment, kSigningSecretSettingName, builtIn.m_strSigningSecret)};
  // The messages never quote a value: the secret must not leak, and a
  // mistyped secret pasted into the root would leak the same way.
  if (settings.m_strSiteRoot.empty()) {
    error = std::string(kSiteRootSettingName) + " is not set (set it in the environment or give it to the build)";
    return std::nullopt;
  }
  if (!IsValidSiteRoot(settings.m_strSiteRoot)) {
    error = std::string(kSiteRootSettingName) + " is not an absolute http:// or https:// URL ending in \"/\"";
    return std::nullopt;
  }
  if (settings.m_strSigningSecret.empty()) {
    error = std::string(kSigningSecretSettingName) + " is not set (set it in the environment or give it to the build)";
    return std::nullopt;
  }
  if (!IsValidSigningSecret(settings.m_strSigningSecret)) {
    error = std::string(kSigningSecretSettingName) + " is not exactly 32 ASCII letters and digits";
    return std::nullopt;
  }
  return settings;
}

}  // namespace quellor
