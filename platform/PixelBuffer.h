#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace quellor {

// Pixels as the window system and the drawing layer hand them to each
// other: premultiplied ARGB32, one 32-bit word 0xAARRGGBB per pixel in the
// machine's byte order, `Height()` rows of `Stride()` bytes. `Scale()` is
// the device pixels per logical pixel each way that the pixels were drawn
// at, so a window shows them at `LogicalWidth()` x `LogicalHeight()`.
// Once handed to a window (shared as `std::shared_ptr<const CPixelBuffer>`)
// nobody writes into them again: the window may keep them as long as it
// likes.
class CPixelBuffer {
 public:
  // A fully transparent buffer of `width` x `height` device pixels; nullptr
  // for a size or scale of 0 or less, or when the memory cannot be had.
  static std::shared_ptr<CPixelBuffer> Create(int width, int height, int scale = 1);
  // Pixels that live elsewhere (a drawing library's surface): `keepAlive`
  // holds what owns them for as long as the buffer exists.
  static std::shared_ptr<CPixelBuffer> Wrap(unsigned char* data, int width, int height, int stride, int scale,
                                            std::shared_ptr<void> keepAlive);
  // A buffer of its own with the same pixels and scale; nullptr when the
  // memory cannot be had.
  static std::shared_ptr<CPixelBuffer> CopyOf(const CPixelBuffer& pixels);

  ~CPixelBuffer() = default;
  CPixelBuffer(const CPixelBuffer&) = delete;
  CPixelBuffer& operator=(const CPixelBuffer&) = delete;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Stride() const { return m_stride; }
  int Scale() const { return m_scale; }
  int LogicalWidth() const { return m_width / m_scale; }
  int LogicalHeight() const { return m_height / m_scale; }

  unsigned char* Data() { return m_data; }
  const unsigned char* Data() const { return m_data; }
  std::uint32_t* Row(int y) {
    return reinterpret_cast<std::uint32_t*>(m_data + static_cast<std::size_t>(y) * m_stride);
  }
  const std::uint32_t* Row(int y) const {
    return reinterpret_cast<const std::uint32_t*>(m_data + static_cast<std::size_t>(y) * m_stride);
  }
  // Writes `patch` over these pixels with its top-left device pixel at x, y;
  // what falls outside is left out.
  void Paste(const CPixelBuffer& patch, int x, int y);

  // One device pixel; 0 outside the buffer.
  std::uint32_t Pixel(int x, int y) const { return x < 0 || y < 0 || x >= m_width || y >= m_height ? 0 : Row(y)[x]; }

 private:
  CPixelBuffer(unsigned char* data, int width, int height, int stride, int scale, std::shared_ptr<void> keepAlive)
      : m_data(data),
        m_width(width),
        m_height(height),
        m_stride(stride),
        m_scale(scale),
        m_keepAlive(std::move(keepAlive)) {}

  unsigned char* m_data;
  int m_width;
  int m_height;
  int m_stride;
  int m_scale;
  std::shared_ptr<void> m_keepAlive;
};

using PixelBufferRef = std::shared_ptr<const CPixelBuffer>;

}  // namespace quellor
