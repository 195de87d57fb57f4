#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quellor {

// The two settings of a submission, fixed for the life of the process.
// Handed to whatever needs them; nothing reads them from globals.
struct Settings {
  std::string siteRoot;       // absolute http(s) URL ending in "/"
  std::string signingSecret;  // exactly 32 ASCII letters and digits; never shown
};

// Names of the settings, both in the environment and as build (CMake cache)
// values. Error messages name these, never the values.
inline constexpr char kSiteRootSettingName[] = "QUELLOR_SITE_ROOT";
inline constexpr char kSigningSecretSettingName[] = "QUELLOR_SIGNING_SECRET";

// Looks a name up in the environment; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The real process environment.
std::optional<std::string> ProcessEnvironment(const char* name);

// Rules for the two values. The site root must be an absolute URL: lowercase
// "http://" or "https://", a non-empty host (a name, or an IPv6 address in
// brackets), an optional port from 1 to 65535, no user info, a path of the
// characters a URL's path may hold with well-formed percent escapes (no
// space, quote, backslash, "?" or "#"), ending in "/". And it must already
// be in the form a browser writes it, because the success page is known by
// the exact URL the browser reports: a lowercase host name without escapes,
// an IPv4 address as four decimal numbers, an IPv6 address in its shortest
// lowercase form, no default port (80, 443) and no "." or ".." segment.
bool IsValidSiteRoot(std::string_view siteRoot);
bool IsValidSigningSecret(std::string_view signingSecret);

// Takes each setting from the environment when it is set there and not empty,
// else from `builtIn` (the values given to the build), and checks both.
// On failure returns nullopt and sets `error` to one line naming the setting.
std::optional<Settings> LoadSettings(const EnvironmentLookup& environment, const Settings& builtIn, std::string& error);

// Whether a setting has no value at all, in the environment or the build: a
// copy that nobody set up, rather than one set up wrongly.
bool SettingsMissing(const EnvironmentLookup& environment, const Settings& builtIn);

}  // namespace quellor
