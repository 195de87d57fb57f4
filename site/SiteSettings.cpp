/*
 * Reads the site's settings through a lookup, checks them and works out the addresses derived from
 * the root. LoadSiteSettings reports the first check that fails, and calls MakeSiteSettings only
 * when the whole chain has passed. MakeSiteSettings checks nothing itself, so its callers must
 * bring valid values.
 */
#include "site/SiteSettings.h"

namespace quellor::site {

SiteSettings MakeSiteSettings(std::string siteRoot, std::string signingSecret, std::string machineKey) {
  SiteSettings settings;
  // The root was checked: "scheme://authority/path/", the path from the
  // first "/" after the "//".
  const std::size_t authority = siteRoot.find("//") + 2;
  settings.rootPath = siteRoot.substr(siteRoot.find('/', authority));
  settings.successUrl = siteRoot + "pztest/success.html";
  // Moved last, because the two lines above still read siteRoot.
  settings.siteRoot = std::move(siteRoot);
  settings.signingSecret = std::move(signingSecret);
  settings.machineKey = std::move(machineKey);
  return settings;
}

std::optional<SiteSettings> LoadSiteSettings(const EnvironmentLookup& environment, std::string& error) {
  // An unset variable reads as empty, so both cases end in the same "is not set" message.
  const auto read = [&](const char* name) { return environment(name).value_or(""); };
  std::string root = read(kSiteRootSettingName);
  std::string secret = read(kSigningSecretSettingName);
  std::string machineKey = read(kMachineKeySettingName);
  if (root.empty()) {
    error = std::string(kSiteRootSettingName) + " is not set";
  } else if (!IsValidSiteRoot(root)) {
    error = std::string(kSiteRootSettingName) +
            " must be the absolute http:// or https:// address the players' copies carry, ending in /";
  } else if (secret.empty()) {
    error = std::string(kSigningSecretSettingName) + " is not set";
  } else if (!IsValidSigningSecret(secret)) {
    error = std::string(kSigningSecretSettingName) + " must hold exactly 32 ASCII letters and digits";
  } else if (machineKey.empty()) {
    error = std::string(kMachineKeySettingName) + " is not set";
  } else if (machineKey.size() < kMinimumMachineKeyBytes) {
    error = std::string(kMachineKeySettingName) + " must hold at least 32 bytes";
  } else {
    return MakeSiteSettings(std::move(root), std::move(secret), std::move(machineKey));
  }
  return std::nullopt;
}

}  // namespace quellor::site
