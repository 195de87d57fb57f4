#pragma once

#include "platform/PixelBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace quellor {

struct CImageImpl;

// A decoded picture: premultiplied ARGB32 pixels, ready to be drawn into a
// composition surface. An image that failed to decode is empty: it reads
// 0 x 0 and draws nothing, and callers never need to tell the difference.
// Sizes are logical pixels; an image made at scale 2 holds twice as many
// device pixels each way (a composition for a double-scale display). A
// picture may also carry a double-size rendering of itself, which drawing
// into a double-scale target prefers.
class CImage {
 public:
  CImage();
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
  // The same pixels drawn from where they are, without a copy: for pixels
  // that outlive the image and never change (the program's embedded skin,
  // which a copy would double in memory and in start-up time). Such an image
  // is read-only: a CGraphics made on it draws nothing and MutablePixels()
  // gives nothing. Empty under the same conditions as FromPixels, and when
  // the pixels are not aligned to 32-bit words.
  static CImage FromConstPixels(int width, int height, std::span<const unsigned char> pixels);
  // A fully transparent image to compose into, `width` x `height` logical
  // pixels at `scale` device pixels each way; empty for a size or scale of
  // 0 or less, or when the pixels cannot be allocated.
  static CImage Create(int width, int height, int scale = 1);

  // Logical size.
  int GetWidth() const;
  int GetHeight() const;
  // Device pixels per logical pixel, each way.
  int GetScale() const;
  int GetPixelWidth() const;
  int GetPixelHeight() const;
  bool IsEmpty() const;
  // Made by FromConstPixels: never to be drawn into.
  bool IsReadOnly() const;
  // One device pixel as premultiplied 0xAARRGGBB; 0 outside the image.
  std::uint32_t GetPixel(int x, int y) const;

  // PNG bytes of the same picture at twice the size, kept compressed until a
  // double-scale target first draws the image. The bytes must outlive the
  // image (the program's embedded skin does). A PNG that does not decode to
  // exactly twice the size is never used.
  void SetDoubleSizePng(std::span<const unsigned char> png);
  // The same from premultiplied pixels packed at build time (one zstd frame
  // of `width` x `height` words, res/Resources.h), which unpack at the
  // speed of memory where a PNG inflates for tens of milliseconds. Replaces
  // a PNG given before, and the other way round.
  void SetDoubleSizePixels(int width, int height, std::span<const unsigned char> packed);
  bool HasDoubleSize() const;

  // The pixels, with everything drawn so far; nullptr for an empty image.
  const CPixelBuffer* Pixels() const;
  // The same pixels for writing into directly, between drawing calls;
  // nullptr for a read-only image too.
  CPixelBuffer* MutablePixels();
  // The pixels to hand to a window, which keeps them: the image is not
  // drawn into after.
  PixelBufferRef SharePixels() const;
  // The best pixels to draw into a target of `scale`: the double-size
  // rendering (decoded on the first call) for a scale of 2 and more, when
  // there is one; else Pixels(). Either has the image's logical size.
  const CPixelBuffer* PixelsForScale(int scale) const;
  // Starts decoding the double-size rendering on a thread of its own, for an
  // image that a double-scale target is about to draw: the decoding then
  // runs while the window is being made. PixelsForScale waits for it.
  void DecodeDoubleSizeAhead();
  // Waits for that decoding and hands its rendering over as an image of its
  // own (twice the size, scale 2) to draw into: a window's first
  // composition at double scale starts as its background's pixels without a
  // copy of them. The image decodes the rendering again when it next draws
  // at double scale. Empty when nothing was decoded ahead or the rendering is
  // not exactly twice the size (which is then never used).
  CImage TakeDoubleSizeAhead();

  // The drawing layer's own state of the image (its files only).
  CImageImpl* Impl() const { return m_impl.get(); }

 private:
  explicit CImage(std::unique_ptr<CImageImpl> impl);

  std::unique_ptr<CImageImpl> m_impl;
};

}  // namespace quellor
