#include "ui/PngEncoder.h"

#include <cairo.h>

namespace quellor {

std::vector<unsigned char> EncodePng(const CPixelBuffer& pixels) {
  // cairo only reads the pixels to encode them.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      const_cast<unsigned char*>(pixels.Data()), CAIRO_FORMAT_ARGB32, pixels.Width(), pixels.Height(), pixels.Stride());
  std::vector<unsigned char> bytes;
  const cairo_status_t status = cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* chunk, unsigned int length) {
        auto* out = static_cast<std::vector<unsigned char>*>(closure);
        out->insert(out->end(), chunk, chunk + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) bytes.clear();
  return bytes;
}

}  // namespace quellor
