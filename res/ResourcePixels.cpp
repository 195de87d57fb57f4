#include "res/Resources.h"

#include "EmbeddedPngs.h"
#include "ResourceLookup.h"

// The decoded pictures, apart from the PNGs (Resources.cpp): a program that
// only draws links these and none of the PNG bytes.
namespace quellor {

ImagePixels FindImagePixels(unsigned id) {
  const EmbeddedPixels* image = FindById(EmbeddedImagePixels(), id);
  return image != nullptr ? ImagePixels{image->width, image->height, image->pixels} : ImagePixels{};
}

PackedImagePixels FindDoubleSizePixels(unsigned id) {
  const EmbeddedPackedPixels* image = FindById(EmbeddedDoubleSizePixels(), id);
  return image != nullptr ? PackedImagePixels{image->width, image->height, image->packed} : PackedImagePixels{};
}

std::vector<IconPixels> FindIconGroupPixels(unsigned id) {
  const unsigned wanted = ResourceId(id);
  std::vector<IconPixels> group;
  for (const EmbeddedIconPixels& icon : EmbeddedIconImages()) {
    if (icon.group == wanted) group.push_back({icon.size, icon.pixels});
  }
  return group;
}

}  // namespace quellor
