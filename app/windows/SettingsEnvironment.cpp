#include "app/SettingsEnvironment.h"

#include "submit/Settings.h"

#include <cstdlib>
#include <string>

namespace quellor {

namespace {

// "NAME=" removes the variable from the C library's copy, which getenv
// reads, and from the system's block, which new processes get.
void Remove(const char* name) {
  std::string entry = std::string(name) + "=";
  _putenv(entry.c_str());
}

}  // namespace

void RemoveSettingsFromEnvironment() {
  Remove(kSiteRootSettingName);
  Remove(kSigningSecretSettingName);
}

}  // namespace quellor
