#include "detect/windows/DirectXProbe.h"

#include "detect/windows/Registry.h"

namespace quellor {

std::optional<std::string> ReadDirectXVersion(HKEY root, const char* path) {
  return RegistryKey(root, path).ReadText("Version");
}

}  // namespace quellor
