#pragma once

// Pixels packed at build time (res/tools/DecodeSkinImages.cpp), as the
// drawing layer's images unpack them.
#include <span>

namespace quellor {

// A picture's premultiplied ARGB32 pixels packed as one zstd frame:
// `height` rows of `width` words, without padding.
struct PackedPixels {
  int width = 0;
  int height = 0;
  std::span<const unsigned char> frame;
};

// Where an image's double-size rendering comes from: a PNG, or packed
// pixels (CImage::SetDoubleSizePng, SetDoubleSizePixels); the bytes belong
// to their owner, who outlives the image.
struct DoubleSizeSource {
  std::span<const unsigned char> png;
  PackedPixels packed;
  bool IsEmpty() const { return png.empty() && packed.frame.empty(); }
};

// Unpacks into `rows`, which hold width * height words without padding.
// False, with the rows in any state, when the frame is not exactly that
// many pixels.
bool UnpackPixels(const PackedPixels& packed, unsigned char* rows);

}  // namespace quellor
