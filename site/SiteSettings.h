#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "submit/Settings.h"

namespace quellor::site {

// The site's three settings, from the environment. The first two are the
// tool's own (the root its players' copies carry, the shared signing
// secret); the machine key turns disk serials into machine ids.
struct SiteSettings {
  std::string siteRoot;       // e.g. "https://game.example/quellor/"
  std::string signingSecret;  // 32 ASCII letters and digits
  std::string machineKey;     // at least 32 bytes, never stored or shown
  std::string rootPath;       // the root's path: "/quellor/"
  std::string successUrl;     // siteRoot + "pztest/success.html"
};

inline constexpr char kMachineKeySettingName[] = "QUELLOR_MACHINE_KEY";
inline constexpr std::size_t kMinimumMachineKeyBytes = 32;

// Reads and checks the three settings. On failure returns nullopt and sets
// `error` to one line naming the setting, never its value.
std::optional<SiteSettings> LoadSiteSettings(const EnvironmentLookup& environment, std::string& error);

// The settings from values already checked (tests, benchmarks).
SiteSettings MakeSiteSettings(std::string siteRoot, std::string signingSecret, std::string machineKey);

}  // namespace quellor::site
