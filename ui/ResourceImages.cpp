#include "ui/ResourceImages.h"

#include "res/Resources.h"

namespace quellor {

// A copy of the pixels decoded at build time: the same image as a decode of
// the PNG, at a small part of the cost.
CImage LoadImageFromResource(unsigned id) {
  const ImagePixels image = FindImagePixels(id);
  return image.pixels.empty() ? CImage() : CImage::FromPixels(image.width, image.height, image.pixels);
}

}  // namespace quellor
