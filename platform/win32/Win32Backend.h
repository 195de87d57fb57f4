#pragma once

#include "platform/Backend.h"

#include <memory>

namespace quellor {

// The framework's backend on Windows: timers and wakes of the window
// thread on a message-only window, the loop on GetMessageW, message boxes,
// the clipboard and the shell's open. Make it on the window thread.
std::unique_ptr<IPlatformBackend> CreateWin32Backend();

// Installs it as the window system's backend.
void UseWin32Backend();

}  // namespace quellor
