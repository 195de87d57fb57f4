#pragma once

#include <span>

namespace quellor {

// The PNG files of the skin as the build embeds them (res/cmake/EmbedPngs.cmake
// generates the definitions). Internal to res/: callers use Resources.h.

struct EmbeddedImage {
  unsigned id;
  std::span<const unsigned char> png;
  // The same picture at double size for double-scale displays; empty when
  // the skin has none.
  std::span<const unsigned char> png2x;
};

struct EmbeddedIcon {
  unsigned group;
  int size;  // pixels, square
  std::span<const unsigned char> png;
};

// An image decoded at build time (res/tools/DecodeSkinImages.cpp): the
// premultiplied ARGB32 rows of `width` pixels each, without padding.
struct EmbeddedPixels {
  unsigned id;
  int width;
  int height;
  std::span<const unsigned char> pixels;
};

// An image's double-size rendering decoded at build time and packed: one
// zstd frame of `width` x `height` premultiplied ARGB32 pixels, rows without
// padding.
struct EmbeddedPackedPixels {
  unsigned id;
  int width;
  int height;
  std::span<const unsigned char> packed;
};

// An icon decoded at build time: `size` x `size` premultiplied ARGB32 pixels.
struct EmbeddedIconPixels {
  unsigned group;
  int size;
  std::span<const unsigned char> pixels;
};

// Sorted by id.
std::span<const EmbeddedImage> EmbeddedImages();

// The same images as EmbeddedImages(), decoded; sorted by id.
std::span<const EmbeddedPixels> EmbeddedImagePixels();

// The double-size renderings of EmbeddedImages(), decoded and packed; sorted
// by id.
std::span<const EmbeddedPackedPixels> EmbeddedDoubleSizePixels();

// Sorted by group, then by ascending size.
std::span<const EmbeddedIcon> EmbeddedIcons();

// The same icons as EmbeddedIcons(), decoded; in the same order.
std::span<const EmbeddedIconPixels> EmbeddedIconImages();

}  // namespace quellor
