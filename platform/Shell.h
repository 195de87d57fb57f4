#pragma once

#include <string_view>

namespace quellor {

// Opens an absolute URI with the desktop's default handler for its scheme,
// as a shell "open" of a web address opens the user's default browser. It
// shows nothing of its own and reports nothing: without a handler, or when
// the launch fails, nothing happens. Without a window system backend it
// does nothing.
void ShellOpen(std::string_view uri);

}  // namespace quellor
