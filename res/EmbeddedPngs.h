#pragma once

#include <span>

namespace quellor {

// The PNG files of the skin as the build embeds them (res/cmake/EmbedPngs.cmake
// generates the definitions). Internal to res/: callers use Resources.h.

struct EmbeddedImage {
  unsigned id;
  std::span<const unsigned char> png;
};

struct EmbeddedIcon {
  unsigned group;
  int size;  // pixels, square
  std::span<const unsigned char> png;
};

// Sorted by id.
std::span<const EmbeddedImage> EmbeddedImages();

// Sorted by group, then by ascending size.
std::span<const EmbeddedIcon> EmbeddedIcons();

}  // namespace quellor
