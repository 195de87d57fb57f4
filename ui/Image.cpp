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

namespace {

// A decoding started ahead and never drawn still has its pixels to free.
void DropDecoding(std::future<cairo_surface_t*>& decoding) {
  if (!decoding.valid()) return;
  if (cairo_surface_t* surface = decoding.get()) cairo_surface_destroy(surface);
}

}  // namespace

CImage::~CImage() {
  if (m_surface != nullptr) cairo_surface_destroy(m_surface);
  if (m_doubleSize != nullptr) cairo_surface_destroy(m_doubleSize);
  DropDecoding(m_doubleSizeAhead);
}

CImage::CImage(CImage&& other) noexcept
    : m_surface(std::exchange(other.m_surface, nullptr)),
      m_scale(std::exchange(other.m_scale, 1)),
      m_readOnly(std::exchange(other.m_readOnly, false)),
      m_doubleSizePng(std::exchange(other.m_doubleSizePng, {})),
      m_doubleSize(std::exchange(other.m_doubleSize, nullptr)),
      m_doubleSizeTried(std::exchange(other.m_doubleSizeTried, false)),
      m_doubleSizeAhead(std::move(other.m_doubleSizeAhead)) {}

CImage& CImage::operator=(CImage&& other) noexcept {
  if (this != &other) {
    if (m_surface != nullptr) cairo_surface_destroy(m_surface);
    if (m_doubleSize != nullptr) cairo_surface_destroy(m_doubleSize);
    DropDecoding(m_doubleSizeAhead);
    m_surface = std::exchange(other.m_surface, nullptr);
    m_scale = std::exchange(other.m_scale, 1);
    m_readOnly = std::exchange(other.m_readOnly, false);
    m_doubleSizePng = std::exchange(other.m_doubleSizePng, {});
    m_doubleSize = std::exchange(other.m_doubleSize, nullptr);
    m_doubleSizeTried = std::exchange(other.m_doubleSizeTried, false);
    m_doubleSizeAhead = std::move(other.m_doubleSizeAhead);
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

CImage CImage::FromConstPixels(int width, int height, std::span<const unsigned char> pixels) {
  if (width <= 0 || height <= 0) return CImage();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  if (pixels.size() != rowBytes * static_cast<std::size_t>(height)) return CImage();
  if (reinterpret_cast<std::uintptr_t>(pixels.data()) % alignof(std::uint32_t) != 0) return CImage();
  // cairo only reads a surface that is a source; CGraphics refuses a
  // read-only target, so nothing ever writes through this pointer.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      const_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, width, height, static_cast<int>(rowBytes));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return CImage();
  }
  CImage image(surface);
  image.m_readOnly = true;
  return image;
}

CImage CImage::Create(int width, int height, int scale) {
  if (width <= 0 || height <= 0 || scale <= 0) return CImage();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return CImage();
  }
  // Drawing in logical units lands on device pixels: text and shapes come
  // out at the display's own resolution.
  cairo_surface_set_device_scale(surface, scale, scale);
  return CImage(surface, scale);
}

void CImage::DecodeDoubleSizeAhead() {
  if (m_scale >= 2 || m_doubleSizePng.empty() || m_doubleSizeTried || m_doubleSizeAhead.valid()) return;
  // The bytes are the executable's own (see SetDoubleSizePng), so the thread
  // may read them whatever becomes of this image.
  m_doubleSizeAhead = std::async(std::launch::async, [png = m_doubleSizePng] {
    CImage decoded = FromPng(png);
    return std::exchange(decoded.m_surface, nullptr);
  });
}

cairo_surface_t* CImage::SurfaceForScale(int scale) const {
  if (scale < 2 || m_scale >= 2 || m_doubleSizePng.empty()) return m_surface;
  if (!m_doubleSizeTried) {
    m_doubleSizeTried = true;
    CImage decoded = m_doubleSizeAhead.valid() ? CImage(m_doubleSizeAhead.get()) : FromPng(m_doubleSizePng);
    if (decoded.GetPixelWidth() == 2 * GetPixelWidth() && decoded.GetPixelHeight() == 2 * GetPixelHeight()) {
      m_doubleSize = std::exchange(decoded.m_surface, nullptr);
      cairo_surface_set_device_scale(m_doubleSize, 2, 2);
    }
  }
  return m_doubleSize != nullptr ? m_doubleSize : m_surface;
}

std::uint32_t CImage::GetPixel(int x, int y) const {
  if (m_surface == nullptr || x < 0 || y < 0 || x >= GetPixelWidth() || y >= GetPixelHeight()) return 0;
  cairo_surface_flush(m_surface);
  const unsigned char* row =
      cairo_image_surface_get_data(m_surface) + static_cast<std::size_t>(y) * cairo_image_surface_get_stride(m_surface);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

int CImage::GetPixelWidth() const { return m_surface != nullptr ? cairo_image_surface_get_width(m_surface) : 0; }

int CImage::GetPixelHeight() const { return m_surface != nullptr ? cairo_image_surface_get_height(m_surface) : 0; }

int CImage::GetWidth() const { return GetPixelWidth() / m_scale; }

int CImage::GetHeight() const { return GetPixelHeight() / m_scale; }

}  // namespace quellor
