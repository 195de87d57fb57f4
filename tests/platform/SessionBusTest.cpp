#include "platform/linux/SessionBus.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace quellor {
namespace {

// The bus address after DoWithoutAbsentSessionBus, for an address as set
// before (nullopt: not set) and what the runtime folder holds at "bus".
TEST(SessionBus, AnAbsentBusIsDisabledAndAnyOtherIsKept) {
  enum class Runtime { Empty, Socket, File };
  struct Case {
    const char* what;
    std::optional<std::string> address;
    Runtime runtime;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"a named bus", "unix:path=/run/user/1000/bus", Runtime::Empty, "unix:path=/run/user/1000/bus"},
      {"the user session's bus", std::nullopt, Runtime::Socket, std::nullopt},
      {"no bus at all", std::nullopt, Runtime::Empty, "disabled:"},
      {"an empty address", "", Runtime::Empty, "disabled:"},
      {"a file where the bus would be", std::nullopt, Runtime::File, "disabled:"},
  };
  const std::string saved = getenv("XDG_RUNTIME_DIR") != nullptr ? getenv("XDG_RUNTIME_DIR") : "";
  const char* savedAddress = getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string savedBus = savedAddress != nullptr ? savedAddress : "";
  for (const Case& each : cases) {
    char pattern[] = "/tmp/quellor-runtime-XXXXXX";
    const std::filesystem::path runtime = mkdtemp(pattern);
    const std::string bus = (runtime / "bus").string();
    int listener = -1;
    if (each.runtime == Runtime::Socket) {
      listener = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, bus.c_str(), sizeof address.sun_path - 1);
      ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    } else if (each.runtime == Runtime::File) {
      std::ofstream(bus) << "not a socket";
    }
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (each.address) {
      setenv("DBUS_SESSION_BUS_ADDRESS", each.address->c_str(), 1);
    } else {
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    DoWithoutAbsentSessionBus();
    const char* after = getenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(after != nullptr ? std::optional<std::string>(after) : std::nullopt, each.expected) << each.what;
    if (listener >= 0) close(listener);
    std::filesystem::remove_all(runtime);
  }
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  if (savedAddress != nullptr) {
    setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}

}  // namespace
}  // namespace quellor
