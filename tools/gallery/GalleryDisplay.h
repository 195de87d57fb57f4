#pragma once

namespace quellor::gallery {

// Installs the backend of this system's display for the gallery's windows;
// false when there is no display to show them on. One file per system.
bool UseDisplayBackend(int* argc, char*** argv);

}  // namespace quellor::gallery
