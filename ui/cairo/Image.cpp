// CImage's pixels on cairo: each image is a cairo image surface, whose
// memory the image's pixel buffer shares (ui/Image.cpp does the rest).
#include "CairoImage.h"

#include <cstring>
#include <utility>

namespace quellor {

namespace {

struct PngReader {
  std::span<const unsigned char> bytes;
  std::size_t offset = 0;
};

cairo_status_t ReadPngBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

// An ARGB32 surface of the PNG's pixels, or nullptr.
cairo_surface_t* DecodePng(std::span<const unsigned char> bytes) {
  if (bytes.empty()) return nullptr;
  PngReader reader{bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPngBytes, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // libpng gives RGB images an opaque ARGB32 or RGB24 surface; the
  // composition wants ARGB32 throughout.
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(converted);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    surface = converted;
  }
  return surface;
}

// Takes over an ARGB32 image surface: the pixels are its own memory (or
// memory lent to it), shared with the surface, not copied; the pixel buffer
// keeps the surface. Drawing in logical units lands on device pixels: text
// and shapes come out at the display's own resolution.
std::unique_ptr<CImageImpl> AdoptSurface(cairo_surface_t* surface, int scale) {
  if (surface == nullptr) return nullptr;
  if (scale != 1) cairo_surface_set_device_scale(surface, scale, scale);
  cairo_surface_flush(surface);
  auto impl = std::make_unique<CImageImpl>();
  impl->librarySurface = surface;
  impl->pixels = CPixelBuffer::Wrap(
      cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
      cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface), scale,
      std::shared_ptr<void>(surface, [](void* owned) { cairo_surface_destroy(static_cast<cairo_surface_t*>(owned)); }));
  if (impl->pixels == nullptr) return nullptr;
  return impl;
}

// A new surface, or nullptr where cairo cannot make one.
cairo_surface_t* Checked(cairo_surface_t* surface) {
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) return surface;
  cairo_surface_destroy(surface);
  return nullptr;
}

}  // namespace

std::unique_ptr<CImageImpl> DecodePngImage(std::span<const unsigned char> png, int scale) {
  return AdoptSurface(DecodePng(png), scale);
}

std::unique_ptr<CImageImpl> UnpackImage(const PackedPixels& packed, int scale) {
  if (packed.width <= 0 || packed.height <= 0) return nullptr;
  cairo_surface_t* surface = Checked(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, packed.width, packed.height));
  // Rows without padding, as the frame holds them (cairo pads ARGB32 rows
  // to no more than their 32-bit words).
  if (surface == nullptr || cairo_image_surface_get_stride(surface) != packed.width * 4) {
    if (surface != nullptr) cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  if (!UnpackPixels(packed, cairo_image_surface_get_data(surface))) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_mark_dirty(surface);
  return AdoptSurface(surface, scale);
}

std::unique_ptr<CImageImpl> CreateImage(int width, int height, int scale) {
  return AdoptSurface(Checked(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale)), scale);
}

std::unique_ptr<CImageImpl> WrapConstPixels(int width, int height, unsigned char* data) {
  // cairo only reads a surface that is a source; the pixels belong to their
  // owner, who outlives the image, and the surface only lends them.
  return AdoptSurface(Checked(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, width * 4)),
                      1);
}

void PrepareToReadPixels(const CImageImpl& impl) {
  cairo_surface_flush(static_cast<cairo_surface_t*>(impl.librarySurface));
}

void PrepareToWritePixels(CImageImpl& impl) {
  // cairo keeps nothing of the pixels between its calls once told.
  auto* surface = static_cast<cairo_surface_t*>(impl.librarySurface);
  cairo_surface_flush(surface);
  cairo_surface_mark_dirty(surface);
}

cairo_surface_t* CairoSurface(const CImage& image) {
  return image.IsEmpty() ? nullptr : static_cast<cairo_surface_t*>(image.Impl()->librarySurface);
}

cairo_surface_t* CairoSurfaceForScale(const CImage& image, int scale) {
  const CImageImpl* best = ImplForScale(image, scale);
  return best != nullptr ? static_cast<cairo_surface_t*>(best->librarySurface) : nullptr;
}

}  // namespace quellor
