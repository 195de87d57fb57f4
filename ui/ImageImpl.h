#pragma once

// What an image is inside the drawing layer: the same on every drawing
// library (ui/Image.cpp keeps all of CImage's logic), with the little each
// library adds of its own done by its folder's Image.cpp. For the drawing
// layer's files only.
#include "ui/Image.h"
#include "ui/PackedPixels.h"

#include <future>
#include <memory>
#include <span>

namespace quellor {

struct CImageImpl {
  // The pixels (none for an empty image).
  std::shared_ptr<CPixelBuffer> pixels;
  // The drawing library's own view of the same pixels, which the pixels'
  // owner keeps alive (cairo's image surface), or none (GDI+ sees the
  // pixels only for the length of one call, through a bitmap made over
  // them).
  void* librarySurface = nullptr;
  // Pixels lent by their owner (CImage::FromConstPixels): never written.
  bool readOnly = false;
  DoubleSizeSource doubleSizeSource;
  // Decoded from doubleSizeSource on first use; doubleSizeTried keeps a PNG
  // that failed from being decoded again.
  mutable std::unique_ptr<CImageImpl> doubleSize;
  mutable bool doubleSizeTried = false;
  // A decoding started by CImage::DecodeDoubleSizeAhead and not yet taken.
  mutable std::future<std::unique_ptr<CImageImpl>> doubleSizeAhead;
};

// The best of the image's renderings to draw into a target of `scale`: the
// double-size one (decoded on the first call) for a scale of 2 and more,
// when there is one; else the image's own. Nullptr for an empty image.
const CImageImpl* ImplForScale(const CImage& image, int scale);

// What each drawing library does (its folder's Image.cpp). An image's
// pixels at `scale` device pixels per logical pixel, or nullptr when they
// cannot be had: a PNG decoded, pixels packed at build time unpacked, a
// transparent image to compose into, and pixels lent by their owner
// (`width` x `height` words without padding, 32-bit aligned), never written.
std::unique_ptr<CImageImpl> DecodePngImage(std::span<const unsigned char> png, int scale);
std::unique_ptr<CImageImpl> UnpackImage(const PackedPixels& packed, int scale);
std::unique_ptr<CImageImpl> CreateImage(int width, int height, int scale);
std::unique_ptr<CImageImpl> WrapConstPixels(int width, int height, unsigned char* data);
// Before the pixels are read directly, the library finishes its drawing
// into them; before they are written directly, it also forgets what it
// knows of them.
void PrepareToReadPixels(const CImageImpl& impl);
void PrepareToWritePixels(CImageImpl& impl);

}  // namespace quellor
