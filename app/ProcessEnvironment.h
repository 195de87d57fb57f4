#pragma once

namespace quellor {

// Removes the variable `name` from this process's environment, so that no
// process started later inherits it. One file per system.
void RemoveEnvironmentVariable(const char* name);

}  // namespace quellor
