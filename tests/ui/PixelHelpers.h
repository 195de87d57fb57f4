#pragma once

#include "ui/Image.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quellor::test {

inline std::uint32_t Alpha(std::uint32_t pixel) { return pixel >> 24; }
inline std::uint32_t Red(std::uint32_t pixel) { return (pixel >> 16) & 0xFF; }
inline std::uint32_t Green(std::uint32_t pixel) { return (pixel >> 8) & 0xFF; }
inline std::uint32_t Blue(std::uint32_t pixel) { return pixel & 0xFF; }

struct InkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  int count = 0;
  bool Empty() const { return count == 0; }
  double CenterX() const { return (left + right) / 2.0; }
  double CenterY() const { return (top + bottom) / 2.0; }
};

// Bounding box of the pixels whose alpha passes the threshold.
inline InkBox FindInk(const CImage& image, std::uint32_t threshold = 64) {
  InkBox box;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      if (Alpha(image.GetPixel(x, y)) < threshold) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
      ++box.count;
    }
  }
  return box;
}

inline bool SamePixels(const CImage& a, const CImage& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y) {
    for (int x = 0; x < a.GetWidth(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    }
  }
  return true;
}

// PNG bytes of a small image whose pixels are given as premultiplied ARGB.
inline std::vector<unsigned char> EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = pixels[static_cast<std::size_t>(y * width + x)];
    }
  }
  cairo_surface_mark_dirty(surface);
  std::vector<unsigned char> bytes;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* chunk, unsigned int length) {
        auto* out = static_cast<std::vector<unsigned char>*>(closure);
        out->insert(out->end(), chunk, chunk + length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

}  // namespace quellor::test
