#pragma once

#include <string>

namespace quellor::test {

// Runs a program (its path as the build gives it: a Unix path under Wine
// becomes one of Wine's Z: drive) with the arguments and returns its exit
// code; -1 when it could not start or took longer than 60 seconds (it is
// ended then).
int RunProgramNative(const std::string& path, const std::wstring& arguments);

// Whether the calling thread is a single-threaded COM apartment: asking
// for a multithreaded one is refused with RPC_E_CHANGED_MODE.
bool IsSingleThreadedApartmentNative();

}  // namespace quellor::test
