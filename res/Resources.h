#pragma once

#include <span>
#include <vector>

namespace quellor {

// The pictures the executable carries. Every background, button state and
// animation frame is a PNG addressed by a numeric id; the icon group holds one
// square PNG per size. All of them are compiled in: nothing here reads a file.
// This folder holds data only; the kit (ui/) turns it into images and
// dialogs, never the other way round.

// The PNG bytes of image `id`, or an empty span when there is none. Only the
// low 16 bits of the id count, as with any resource id.
std::span<const unsigned char> FindPngResource(unsigned id);

// The PNG bytes of image `id` at double size, for double-scale displays, or
// an empty span.
std::span<const unsigned char> FindDoubleSizePngResource(unsigned id);

// The ids of every image the executable carries, ascending.
std::vector<unsigned> ImageIds();

// Image `id` decoded at build time, as decoding its PNG gives it:
// premultiplied ARGB32 rows of `width` pixels each, without padding. An
// unknown id (0 included) gives 0 x 0 and no pixels. The drawing layer makes
// its images from these (LoadImageFromResource, ui/ResourceImages.h).
struct ImagePixels {
  int width = 0;
  int height = 0;
  std::span<const unsigned char> pixels;
};
ImagePixels FindImagePixels(unsigned id);

// The double-size rendering of image `id` decoded at build time, as decoding
// its PNG gives it, packed: one zstd frame of `width` x `height`
// premultiplied ARGB32 pixels, rows without padding. Packed, the renderings
// take less room in the program than their PNGs and unpack at the speed of
// memory; unpacked they would be four times the 1x pixels. An unknown id
// gives 0 x 0 and nothing.
struct PackedImagePixels {
  int width = 0;
  int height = 0;
  std::span<const unsigned char> packed;
};
PackedImagePixels FindDoubleSizePixels(unsigned id);

// One image of an icon group.
struct IconPng {
  int size;  // width and height in pixels
  std::span<const unsigned char> png;
};

// The images of icon group `id` (128 is the window and program icon), by
// ascending size; empty for an unknown group.
std::vector<IconPng> FindIconGroup(unsigned id);

// The images of icon group `id` decoded at build time, by ascending size:
// `size` x `size` premultiplied ARGB32 pixels each, rows without padding.
// What a window's icons are made of.
struct IconPixels {
  int size;
  std::span<const unsigned char> pixels;
};
std::vector<IconPixels> FindIconGroupPixels(unsigned id);

// The PNG of icon group `id` at exactly `size` pixels, or an empty span.
std::span<const unsigned char> FindIconPng(unsigned id, int size);

}  // namespace quellor
