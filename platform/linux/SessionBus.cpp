#include "platform/linux/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace quellor {

void DoWithoutAbsentSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return;
  // The bus of a systemd user session, which D-Bus clients look for when no
  // address is set.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime == '/') {
    struct stat status;
    const std::string bus = std::string(runtime) + "/bus";
    if (stat(bus.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) return;
  }
  // Not a transport any client knows: connecting fails at once, and an
  // address that is set is never autolaunched.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace quellor
