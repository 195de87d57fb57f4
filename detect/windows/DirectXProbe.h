#pragma once

#include "detect/windows/RegistryNative.h"

#include <optional>
#include <string>

namespace quellor {

// Where DirectX setup records the installed version (the trailing backslash
// is how the key has always been named here; the registry ignores it).
inline constexpr char kDirectXKey[] = "Software\\Microsoft\\DirectX\\";

// The "Version" text of the DirectX key below root, e.g. "4.09.00.0904";
// nullopt when the key or the value is missing.
std::optional<std::string> ReadDirectXVersion(RegistryRoot root = RegistryRoot::LocalMachine,
                                              const char* path = kDirectXKey);

}  // namespace quellor
