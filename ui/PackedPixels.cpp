#include "ui/PackedPixels.h"

#include <zstd.h>

#include <cstddef>

namespace quellor {

bool UnpackPixels(const PackedPixels& packed, unsigned char* rows) {
  if (packed.width <= 0 || packed.height <= 0 || packed.frame.empty()) return false;
  const std::size_t size = static_cast<std::size_t>(packed.width) * 4 * static_cast<std::size_t>(packed.height);
  if (ZSTD_getFrameContentSize(packed.frame.data(), packed.frame.size()) != size) return false;
  const std::size_t unpacked = ZSTD_decompress(rows, size, packed.frame.data(), packed.frame.size());
  return !ZSTD_isError(unpacked) && unpacked == size;
}

}  // namespace quellor
