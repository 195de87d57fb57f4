#include "app/SettingsEnvironment.h"

#include "submit/Settings.h"

#include <cstdlib>

namespace quellor {

void RemoveSettingsFromEnvironment() {
  unsetenv(kSiteRootSettingName);
  unsetenv(kSigningSecretSettingName);
}

}  // namespace quellor
