#pragma once

#include "submit/Settings.h"

namespace quellor {

// The settings given to the build as CMake cache values (QUELLOR_SITE_ROOT,
// QUELLOR_SIGNING_SECRET); empty when none were given. The environment
// overrides them (LoadSettings). Generated into the build directory, so no
// value ever lands in the source tree.
Settings BuiltInSettings();

}  // namespace quellor
