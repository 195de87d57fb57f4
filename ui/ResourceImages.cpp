#include "ui/ResourceImages.h"

#include "res/Resources.h"

namespace quellor {

// The pixels decoded at build time, drawn where the executable holds them:
// the same image as a decode of the PNG, at no cost until it is drawn, and
// at a double-scale display never touched at all. The double-size rendering
// stays packed until a double-scale display draws it: unpacked in the
// program it would add more than four times the 1x pixels.
CImage LoadImageFromResource(unsigned id) {
  const ImagePixels pixels = FindImagePixels(id);
  if (pixels.pixels.empty()) return CImage();
  CImage image = CImage::FromConstPixels(pixels.width, pixels.height, pixels.pixels);
  const PackedImagePixels twice = FindDoubleSizePixels(id);
  if (!twice.packed.empty()) image.SetDoubleSizePixels(twice.width, twice.height, twice.packed);
  return image;
}

}  // namespace quellor
