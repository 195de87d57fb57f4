#pragma once

// What an image is to the GDI+ drawing layer; for the files of this folder
// only.
#include "ui/Image.h"
#include "ui/PackedPixels.h"

#include <future>
#include <memory>
#include <span>

namespace quellor {

struct CImageImpl {
  // The pixels (none for an empty image); GDI+ sees them only for the
  // length of one call, through a bitmap made over them.
  std::shared_ptr<CPixelBuffer> pixels;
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

}  // namespace quellor
