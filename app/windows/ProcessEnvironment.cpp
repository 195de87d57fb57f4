#include "app/ProcessEnvironment.h"

#include <cstdlib>

namespace quellor {

// The C run-time's environment is the one getenv reads and the one it hands
// to the processes it starts; an empty value removes the variable.
void RemoveEnvironmentVariable(const char* name) { _putenv_s(name, ""); }

}  // namespace quellor
