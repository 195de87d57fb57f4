#include "submit/Settings.h"

#include <cstdlib>

namespace quellor {

namespace {

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string Choose(const EnvironmentLookup& environment, const char* name,
                   const std::string& builtIn) {
  std::optional<std::string> value = environment ? environment(name) : std::nullopt;
  if (value && !value->empty()) return std::move(*value);
  return builtIn;
}

}  // namespace

std::optional<std::string> ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool IsValidSiteRoot(std::string_view siteRoot) {
  std::string_view rest;
  if (siteRoot.starts_with("http://")) {
    rest = siteRoot.substr(7);
  } else if (siteRoot.starts_with("https://")) {
    rest = siteRoot.substr(8);
  } else {
    return false;
  }
  const std::size_t hostEnd = rest.find('/');
  if (hostEnd == 0 || hostEnd == std::string_view::npos) return false;
  // RFC 3986 characters of authority and path only: the request path and its
  // query are appended to the root, so no "?" or "#" may come before them.
  static constexpr std::string_view kAllowedPunctuation = "-._~!$&'()*+,;=:@/%[]";
  for (const char c : rest) {
    if (!IsAsciiLetterOrDigit(c) && kAllowedPunctuation.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return rest.ends_with('/');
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
    error = std::string(kSiteRootSettingName) +
            " is not set (set it in the environment or give it to the build)";
    return std::nullopt;
  }
  if (!IsValidSiteRoot(settings.m_strSiteRoot)) {
    error = std::string(kSiteRootSettingName) +
            " is not an absolute http:// or https:// URL ending in \"/\"";
    return std::nullopt;
  }
  if (settings.m_strSigningSecret.empty()) {
    error = std::string(kSigningSecretSettingName) +
            " is not set (set it in the environment or give it to the build)";
    return std::nullopt;
  }
  if (!IsValidSigningSecret(settings.m_strSigningSecret)) {
    error = std::string(kSigningSecretSettingName) +
            " is not exactly 32 ASCII letters and digits";
    return std::nullopt;
  }
  return settings;
}

}  // namespace quellor
