#include "tests/app/TestEnvironment.h"

#include <cstdlib>

namespace quellor::test {

void SetTestEnvironment(const char* name, const char* value) { setenv(name, value, 1); }

void UnsetTestEnvironment(const char* name) { unsetenv(name); }

}  // namespace quellor::test
