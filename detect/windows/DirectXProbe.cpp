#include "detect/windows/DirectXProbe.h"

namespace quellor {

std::optional<std::string> ReadDirectXVersion(RegistryRoot root, const char* path) {
  return RegistryKey(root, path).ReadText("Version");
}

}  // namespace quellor
