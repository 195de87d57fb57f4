#pragma once

namespace quellor::test {

// Sets or removes a variable of the test process's own environment, where
// getenv and the processes it starts see it (the C library's calls differ
// between the systems; CMake picks the file).
void SetTestEnvironment(const char* name, const char* value);
void UnsetTestEnvironment(const char* name);

}  // namespace quellor::test
