#include "CairoImage.h"

#include <cstdint>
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

// An ARGB32 surface of the packed pixels, or nullptr.
cairo_surface_t* UnpackSurface(const PackedPixels& packed) {
  if (packed.width <= 0 || packed.height <= 0) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, packed.width, packed.height);
  // Rows without padding, as the frame holds them (cairo pads ARGB32 rows
  // to no more than their 32-bit words).
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_stride(surface) != packed.width * 4) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  if (!UnpackPixels(packed, cairo_image_surface_get_data(surface))) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// The double-size rendering from wherever it comes from, or nullptr.
cairo_surface_t* DecodeDoubleSize(const DoubleSizeSource& source) {
  return source.png.empty() ? UnpackSurface(source.packed) : DecodePng(source.png);
}

// Takes over an ARGB32 image surface: the pixels are its own memory, shared
// with the surface, not copied.
std::unique_ptr<CImageImpl> AdoptSurface(cairo_surface_t* surface, int scale) {
  if (surface == nullptr) return nullptr;
  cairo_surface_flush(surface);
  auto impl = std::make_unique<CImageImpl>();
  impl->surface = surface;
  impl->pixels = CPixelBuffer::Wrap(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                                    cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
                                    scale, std::shared_ptr<void>(cairo_surface_reference(surface), [](void* owned) {
                                      cairo_surface_destroy(static_cast<cairo_surface_t*>(owned));
                                    }));
  if (impl->pixels == nullptr) return nullptr;
  return impl;
}

}  // namespace

CImageImpl::~CImageImpl() {
  if (surface != nullptr) cairo_surface_destroy(surface);
  // A decoding started ahead and never drawn still has its pixels to free.
  if (doubleSizeAhead.valid()) {
    if (cairo_surface_t* decoded = doubleSizeAhead.get()) cairo_surface_destroy(decoded);
  }
}

CImage::CImage() = default;
CImage::CImage(std::unique_ptr<CImageImpl> impl) : m_impl(std::move(impl)) {}
CImage::~CImage() = default;
CImage::CImage(CImage&& other) noexcept = default;
CImage& CImage::operator=(CImage&& other) noexcept = default;

CImage CImage::FromPng(std::span<const unsigned char> bytes) { return CImage(AdoptSurface(DecodePng(bytes), 1)); }

CImage CImage::FromConstPixels(int width, int height, std::span<const unsigned char> pixels) {
  if (width <= 0 || height <= 0) return CImage();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  if (pixels.size() != rowBytes * static_cast<std::size_t>(height)) return CImage();
  if (reinterpret_cast<std::uintptr_t>(pixels.data()) % alignof(std::uint32_t) != 0) return CImage();
  // cairo only reads a surface that is a source; CGraphics refuses a
  // read-only target and MutablePixels() hands none out, so nothing ever
  // writes through this pointer.
  auto* data = const_cast<unsigned char*>(pixels.data());
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, static_cast<int>(rowBytes));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return CImage();
  }
  auto impl = std::make_unique<CImageImpl>();
  impl->surface = surface;
  impl->readOnly = true;
  // The pixels belong to their owner, who outlives the image.
  impl->pixels = CPixelBuffer::Wrap(data, width, height, static_cast<int>(rowBytes), 1, nullptr);
  if (impl->pixels == nullptr) return CImage();
  return CImage(std::move(impl));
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
  return CImage(AdoptSurface(surface, scale));
}

void CImage::SetDoubleSizePng(std::span<const unsigned char> png) {
  if (m_impl == nullptr) m_impl = std::make_unique<CImageImpl>();
  m_impl->doubleSizeSource = DoubleSizeSource{png, {}};
}

void CImage::SetDoubleSizePixels(int width, int height, std::span<const unsigned char> packed) {
  if (m_impl == nullptr) m_impl = std::make_unique<CImageImpl>();
  m_impl->doubleSizeSource = DoubleSizeSource{{}, PackedPixels{width, height, packed}};
}

bool CImage::HasDoubleSize() const { return m_impl != nullptr && !m_impl->doubleSizeSource.IsEmpty(); }

bool CImage::IsEmpty() const { return m_impl == nullptr || m_impl->pixels == nullptr; }

bool CImage::IsReadOnly() const { return m_impl != nullptr && m_impl->readOnly; }

const CPixelBuffer* CImage::Pixels() const {
  if (IsEmpty()) return nullptr;
  cairo_surface_flush(m_impl->surface);
  return m_impl->pixels.get();
}

CPixelBuffer* CImage::MutablePixels() {
  if (IsEmpty() || IsReadOnly()) return nullptr;
  // cairo keeps nothing of the pixels between its calls once told.
  cairo_surface_flush(m_impl->surface);
  cairo_surface_mark_dirty(m_impl->surface);
  return m_impl->pixels.get();
}

PixelBufferRef CImage::SharePixels() const {
  if (IsEmpty()) return nullptr;
  cairo_surface_flush(m_impl->surface);
  return m_impl->pixels;
}

const CPixelBuffer* CImage::PixelsForScale(int scale) const {
  if (IsEmpty()) return nullptr;
  CairoSurfaceForScale(*this, scale);
  if (scale >= 2 && m_impl->doubleSize != nullptr) return m_impl->doubleSize->pixels.get();
  return Pixels();
}

void CImage::DecodeDoubleSizeAhead() {
  if (IsEmpty() || GetScale() >= 2 || m_impl->doubleSizeSource.IsEmpty() || m_impl->doubleSizeTried ||
      m_impl->doubleSizeAhead.valid())
    return;
  // The bytes outlive the image (see SetDoubleSizePng), so the thread may
  // read them whatever becomes of it.
  m_impl->doubleSizeAhead =
      std::async(std::launch::async, [source = m_impl->doubleSizeSource] { return DecodeDoubleSize(source); });
}

cairo_surface_t* CairoSurface(const CImage& image) { return image.IsEmpty() ? nullptr : image.Impl()->surface; }

cairo_surface_t* CairoSurfaceForScale(const CImage& image, int scale) {
  if (image.IsEmpty()) return nullptr;
  CImageImpl* impl = image.Impl();
  if (scale < 2 || image.GetScale() >= 2 || impl->doubleSizeSource.IsEmpty()) return impl->surface;
  if (!impl->doubleSizeTried) {
    impl->doubleSizeTried = true;
    cairo_surface_t* decoded =
        impl->doubleSizeAhead.valid() ? impl->doubleSizeAhead.get() : DecodeDoubleSize(impl->doubleSizeSource);
    if (decoded != nullptr && cairo_image_surface_get_width(decoded) == 2 * image.GetPixelWidth() &&
        cairo_image_surface_get_height(decoded) == 2 * image.GetPixelHeight()) {
      cairo_surface_set_device_scale(decoded, 2, 2);
      impl->doubleSize = AdoptSurface(decoded, 2);
    } else if (decoded != nullptr) {
      cairo_surface_destroy(decoded);
    }
  }
  return impl->doubleSize != nullptr ? impl->doubleSize->surface : impl->surface;
}

std::uint32_t CImage::GetPixel(int x, int y) const {
  const CPixelBuffer* pixels = Pixels();
  return pixels != nullptr ? pixels->Pixel(x, y) : 0;
}

int CImage::GetPixelWidth() const { return IsEmpty() ? 0 : m_impl->pixels->Width(); }

int CImage::GetPixelHeight() const { return IsEmpty() ? 0 : m_impl->pixels->Height(); }

int CImage::GetScale() const { return IsEmpty() ? 1 : m_impl->pixels->Scale(); }

int CImage::GetWidth() const { return GetPixelWidth() / GetScale(); }

int CImage::GetHeight() const { return GetPixelHeight() / GetScale(); }

}  // namespace quellor
