#pragma once

// What an image is to the cairo drawing layer; for the files of this folder
// only.
#include "ui/Image.h"
#include "ui/PackedPixels.h"

#include <cairo.h>

#include <future>
#include <memory>
#include <span>

namespace quellor {

struct CImageImpl {
  CImageImpl() = default;
  CImageImpl(const CImageImpl&) = delete;
  CImageImpl& operator=(const CImageImpl&) = delete;
  ~CImageImpl();

  // The pixels, and a cairo image surface over the same memory at their
  // scale (both none for an empty image).
  std::shared_ptr<CPixelBuffer> pixels;
  cairo_surface_t* surface = nullptr;
  // Pixels lent by their owner (CImage::FromConstPixels): never written.
  bool readOnly = false;
  DoubleSizeSource doubleSizeSource;
  // Decoded from doubleSizeSource on first use; doubleSizeTried keeps a PNG
  // that failed from being decoded again.
  mutable std::unique_ptr<CImageImpl> doubleSize;
  mutable bool doubleSizeTried = false;
  // A decoding started by CImage::DecodeDoubleSizeAhead and not yet taken.
  mutable std::future<cairo_surface_t*> doubleSizeAhead;
};

// cairo's view of the image's pixels, or nullptr for an empty image. The
// image keeps ownership.
cairo_surface_t* CairoSurface(const CImage& image);
// The same for the best pixels to draw into a target of `scale`
// (CImage::PixelsForScale).
cairo_surface_t* CairoSurfaceForScale(const CImage& image, int scale);

}  // namespace quellor
