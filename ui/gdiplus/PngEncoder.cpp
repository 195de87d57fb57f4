#include "ui/PngEncoder.h"

#include "GdiplusNative.h"

#include <algorithm>
#include <cstdint>

namespace quellor {

std::vector<unsigned char> EncodePng(const CPixelBuffer& pixels) {
  // PNG keeps straight alpha; GDI+'s encoder is given it so, since what it
  // makes of premultiplied rows differs between its implementations.
  std::vector<std::uint32_t> straight(static_cast<std::size_t>(pixels.Width()) * pixels.Height());
  std::size_t at = 0;
  for (int y = 0; y < pixels.Height(); ++y) {
    const std::uint32_t* row = pixels.Row(y);
    for (int x = 0; x < pixels.Width(); ++x) {
      const std::uint32_t pixel = row[x];
      const std::uint32_t alpha = pixel >> 24;
      if (alpha == 0 || alpha == 0xFF) {
        straight[at++] = alpha == 0 ? 0 : pixel;
        continue;
      }
      auto unpremultiply = [alpha](std::uint32_t channel) {
        return std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha);
      };
      straight[at++] = (alpha << 24) | (unpremultiply((pixel >> 16) & 0xFF) << 16) |
                       (unpremultiply((pixel >> 8) & 0xFF) << 8) | unpremultiply(pixel & 0xFF);
    }
  }
  return EncodePngNative(straight.data(), pixels.Width(), pixels.Height());
}

}  // namespace quellor
