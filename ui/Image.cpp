#include "ui/Image.h"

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

}  // namespace

CImage::~CImage() {
  if (m_surface != nullptr) cairo_surface_destroy(m_surface);
}

CImage::CImage(CImage&& other) noexcept : m_surface(std::exchange(other.m_surface, nullptr)) {}

CImage& CImage::operator=(CImage&& other) noexcept {
  if (this != &other) {
    if (m_surface != nullptr) cairo_surface_destroy(m_surface);
    m_surface = std::exchange(other.m_surface, nullptr);
  }
  return *this;
}

CImage CImage::FromPng(std::span<const unsigned char> bytes) {
  if (bytes.empty()) return CImage();
  PngReader reader{bytes};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPngBytes, &reader);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return CImage();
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
  return CImage(surface);
}

CImage CImage::FromPixels(int width, int height, std::span<const unsigned char> pixels) {
  const std::size_t rowBytes = static_cast<std::size_t>(width > 0 ? width : 0) * 4;
  if (pixels.size() != rowBytes * static_cast<std::size_t>(height > 0 ? height : 0)) return CImage();
  CImage image = Create(width, height);
  if (image.IsEmpty()) return image;
  unsigned char* data = cairo_image_surface_get_data(image.m_surface);
  const int stride = cairo_image_surface_get_stride(image.m_surface);
  for (int y = 0; y < height; ++y) {
    std::memcpy(data + static_cast<std::size_t>(y) * stride, pixels.data() + y * rowBytes, rowBytes);
  }
  cairo_surface_mark_dirty(image.m_surface);
  return image;
}

CImage CImage::Create(int width, int height) {
  if (width <= 0 || height <= 0) return CImage();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return CImage();
  }
  return CImage(surface);
}

std::uint32_t CImage::GetPixel(int x, int y) const {
  if (m_surface == nullptr || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight()) return 0;
  cairo_surface_flush(m_surface);
  const unsigned char* row =
      cairo_image_surface_get_data(m_surface) + static_cast<std::size_t>(y) * cairo_image_surface_get_stride(m_surface);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

int CImage::GetWidth() const { return m_surface != nullptr ? cairo_image_surface_get_width(m_surface) : 0; }

int CImage::GetHeight() const { return m_surface != nullptr ? cairo_image_surface_get_height(m_surface) : 0; }

}  // namespace quellor
