#include "platform/Shell.h"

#include "platform/WindowSystem.h"

namespace quellor {

void ShellOpen(std::string_view uri) {
  CWindowSystem& system = CWindowSystem::Get();
  if (system.HasBackend()) system.Backend().OpenUri(uri);
}

}  // namespace quellor
