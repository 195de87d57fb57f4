#pragma once

#include "ui/Image.h"

#include <span>
#include <vector>

namespace quellor {

// The pictures the executable carries. Every background, button state and
// animation frame is a PNG addressed by a numeric id; the icon group holds one
// square PNG per size. All of them are compiled in: nothing here reads a file.

// The PNG bytes of image `id`, or an empty span when there is none. Only the
// low 16 bits of the id count, as with any resource id.
std::span<const unsigned char> FindPngResource(unsigned id);

// The PNG bytes of image `id` at double size, for double-scale displays, or
// an empty span.
std::span<const unsigned char> FindDoubleSizePngResource(unsigned id);

// The ids of every image the executable carries, ascending.
std::vector<unsigned> ImageIds();

// Image `id` as decoding its PNG gives it, made anew on each call, so every
// call yields an image of its own, which carries the double-size PNG for
// double-scale targets. An unknown id (0 included) gives an empty image: it
// reads 0 x 0 and draws nothing.
CImage LoadImageFromResource(unsigned id);

// One image of an icon group.
struct IconPng {
  int size;  // width and height in pixels
  std::span<const unsigned char> png;
};

// The images of icon group `id` (128 is the window and program icon), by
// ascending size; empty for an unknown group.
std::vector<IconPng> FindIconGroup(unsigned id);

// The PNG of icon group `id` at exactly `size` pixels, or an empty span.
std::span<const unsigned char> FindIconPng(unsigned id, int size);

}  // namespace quellor
