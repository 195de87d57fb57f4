#include "ui/ResourceImages.h"

#include "res/Resources.h"

namespace quellor {

// A copy of the pixels decoded at build time: the same image as a decode of
// the PNG, at a small part of the cost. The double-size rendering stays a PNG
// until a double-scale display draws it: decoded ahead it would add more than
// four times the 1x pixels to the program.
CImage LoadImageFromResource(unsigned id) {
  const ImagePixels pixels = FindImagePixels(id);
  if (pixels.pixels.empty()) return CImage();
  CImage image = CImage::FromPixels(pixels.width, pixels.height, pixels.pixels);
  image.SetDoubleSizePng(FindDoubleSizePngResource(id));
  return image;
}

}  // namespace quellor
