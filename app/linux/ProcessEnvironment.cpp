#include "app/ProcessEnvironment.h"

#include <cstdlib>

namespace quellor {

void RemoveEnvironmentVariable(const char* name) { unsetenv(name); }

}  // namespace quellor
