#include "tests/app/TestEnvironment.h"

#include <cstdlib>
#include <string>

namespace quellor::test {

// _putenv copies its argument into the C library's copy and the system's
// block; "NAME=" removes the variable.
void SetTestEnvironment(const char* name, const char* value) {
  _putenv((std::string(name) + "=" + value).c_str());
}

void UnsetTestEnvironment(const char* name) { _putenv((std::string(name) + "=").c_str()); }

}  // namespace quellor::test
