#include "tools/gallery/GalleryDisplay.h"

#include "platform/gtk/GtkBackend.h"

namespace quellor::gallery {

bool UseDisplayBackend(int* argc, char*** argv) { return UseGtkBackend(argc, argv); }

}  // namespace quellor::gallery
