#pragma once

namespace quellor {

// Without a session bus, D-Bus clients (GIO, libdbus: the input method, the
// accessibility bridge, WebKit) would autolaunch one through dbus-launch,
// and that bus and whatever it starts would outlive the program and leave
// files in the home folder. So when no bus address is set and none lies at
// $XDG_RUNTIME_DIR/bus, the address is set to "disabled:", for this process
// and every child: each client then finds no bus and does without. A
// session bus that exists is used as it is. Call it before any thread
// starts (it changes the environment).
void DoWithoutAbsentSessionBus();

}  // namespace quellor
