#pragma once

namespace quellor {

// Opens the display and installs the GTK 3 backend (no window may exist).
// False when there is no display to open. Only the files of this folder see
// GTK and GDK types.
bool UseGtkBackend(int* argc, char*** argv);

}  // namespace quellor
