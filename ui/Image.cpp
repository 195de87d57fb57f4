// What CImage does the same on every drawing library: it needs no more of
// one than the image's own pixels.
#include "ui/Image.h"

#include <cstring>

namespace quellor {

CImage CImage::FromPixels(int width, int height, std::span<const unsigned char> pixels) {
  const std::size_t rowBytes = static_cast<std::size_t>(width > 0 ? width : 0) * 4;
  if (pixels.size() != rowBytes * static_cast<std::size_t>(height > 0 ? height : 0)) return CImage();
  CImage image = Create(width, height);
  CPixelBuffer* target = image.MutablePixels();
  if (target == nullptr) return image;
  for (int y = 0; y < height; ++y) std::memcpy(target->Row(y), pixels.data() + y * rowBytes, rowBytes);
  return image;
}

}  // namespace quellor
