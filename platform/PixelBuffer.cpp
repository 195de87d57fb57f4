#include "platform/PixelBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace quellor {

std::shared_ptr<CPixelBuffer> CPixelBuffer::Create(int width, int height, int scale) {
  if (width <= 0 || height <= 0 || scale <= 0 || width > std::numeric_limits<int>::max() / 4) return nullptr;
  const int stride = width * 4;
  // calloc: a large buffer comes from fresh pages that are already zero.
  void* data = std::calloc(static_cast<std::size_t>(height), static_cast<std::size_t>(stride));
  if (data == nullptr) return nullptr;
  return Wrap(static_cast<unsigned char*>(data), width, height, stride, scale, std::shared_ptr<void>(data, std::free));
}

std::shared_ptr<CPixelBuffer> CPixelBuffer::Wrap(unsigned char* data, int width, int height, int stride, int scale,
                                                 std::shared_ptr<void> keepAlive) {
  if (data == nullptr || width <= 0 || height <= 0 || scale <= 0 || stride < width * 4) return nullptr;
  return std::shared_ptr<CPixelBuffer>(new CPixelBuffer(data, width, height, stride, scale, std::move(keepAlive)));
}

std::shared_ptr<CPixelBuffer> CPixelBuffer::CopyOf(const CPixelBuffer& pixels) {
  std::shared_ptr<CPixelBuffer> copy = Create(pixels.Width(), pixels.Height(), pixels.Scale());
  if (copy != nullptr) copy->Paste(pixels, 0, 0);
  return copy;
}

void CPixelBuffer::Paste(const CPixelBuffer& patch, int x, int y) {
  const int left = std::max(0, x);
  const int right = std::min(m_width, x + patch.Width());
  if (right <= left) return;
  const auto bytes = static_cast<std::size_t>(right - left) * 4;
  for (int row = std::max(0, y); row < std::min(m_height, y + patch.Height()); ++row)
    std::memcpy(Row(row) + left, patch.Row(row - y) + (left - x), bytes);
}

}  // namespace quellor
