#pragma once

#include "ui/Image.h"
#include "ui/PngEncoder.h"

#include <algorithm>
#include <cstdint>
#include <memory>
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
  const std::shared_ptr<CPixelBuffer> buffer = CPixelBuffer::Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) buffer->Row(y)[x] = pixels[static_cast<std::size_t>(y * width + x)];
  }
  return quellor::EncodePng(*buffer);
}

// Premultiplied `source` over `target`, channel by channel, rounded as an
// 8-bit compositor rounds: target * (255 - source alpha) / 255 + source.
inline std::uint32_t Over(std::uint32_t source, std::uint32_t target) {
  const std::uint32_t keep = 255 - Alpha(source);
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t below = ((target >> shift) & 0xFF) * keep + 128;
    const std::uint32_t channel =
        std::min<std::uint32_t>(255, ((below + (below >> 8)) >> 8) + ((source >> shift) & 0xFF));
    result |= channel << shift;
  }
  return result;
}

// Blends `image`'s device pixels over `target`'s with their top-left corner
// at the device pixel (x, y), unscaled.
inline void BlendOver(CPixelBuffer& target, const CPixelBuffer& image, int x, int y) {
  for (int row = 0; row < image.Height(); ++row) {
    if (y + row < 0 || y + row >= target.Height()) continue;
    for (int column = 0; column < image.Width(); ++column) {
      if (x + column < 0 || x + column >= target.Width()) continue;
      std::uint32_t& pixel = target.Row(y + row)[x + column];
      pixel = Over(image.Row(row)[column], pixel);
    }
  }
}

}  // namespace quellor::test
