#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace quellor {

// A decoded picture: premultiplied ARGB32 pixels, ready to be drawn into a
// composition surface. An image that failed to decode is empty: it reads
// 0 x 0 and draws nothing, and callers never need to tell the difference.
class CImage {
 public:
  CImage() = default;
  ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;
  CImage(CImage&& other) noexcept;
  CImage& operator=(CImage&& other) noexcept;

  // Decodes PNG bytes with their alpha channel. Anything that is not a
  // decodable PNG gives an empty image.
  static CImage FromPng(std::span<const unsigned char> bytes);
  // A copy of premultiplied ARGB32 pixels given as `height` rows of `width`
  // 32-bit words without padding; empty when `pixels` is not that long.
  static CImage FromPixels(int width, int height, std::span<const unsigned char> pixels);
  // A fully transparent image to compose into; empty for a size of 0 or
  // less, or when the pixels cannot be allocated.
  static CImage Create(int width, int height);

  int GetWidth() const;
  int GetHeight() const;
  bool IsEmpty() const { return m_surface == nullptr; }
  // One pixel as premultiplied 0xAARRGGBB; 0 outside the image.
  std::uint32_t GetPixel(int x, int y) const;

  // The pixels as a cairo image surface (CAIRO_FORMAT_ARGB32), or nullptr
  // for an empty image. The image keeps ownership.
  cairo_surface_t* Surface() const { return m_surface; }

 private:
  explicit CImage(cairo_surface_t* surface) : m_surface(surface) {}

  cairo_surface_t* m_surface = nullptr;
};

}  // namespace quellor
