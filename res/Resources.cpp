#include "res/Resources.h"

#include "EmbeddedPngs.h"
#include "ResourceLookup.h"

// The PNG files as the skin has them, for tests and tools; the program draws
// the decoded pixels (ResourcePixels.cpp).
namespace quellor {

std::span<const unsigned char> FindPngResource(unsigned id) {
  const EmbeddedImage* image = FindById(EmbeddedImages(), id);
  return image != nullptr ? image->png : std::span<const unsigned char>();
}

std::vector<unsigned> ImageIds() {
  std::vector<unsigned> ids;
  for (const EmbeddedImage& image : EmbeddedImages()) ids.push_back(image.id);
  return ids;
}

std::span<const unsigned char> FindDoubleSizePngResource(unsigned id) {
  const EmbeddedImage* image = FindById(EmbeddedImages(), id);
  return image != nullptr ? image->png2x : std::span<const unsigned char>();
}

std::vector<IconPng> FindIconGroup(unsigned id) {
  const unsigned wanted = ResourceId(id);
  std::vector<IconPng> group;
  for (const EmbeddedIcon& icon : EmbeddedIcons()) {
    if (icon.group == wanted) group.push_back({icon.size, icon.png});
  }
  return group;
}

std::span<const unsigned char> FindIconPng(unsigned id, int size) {
  const unsigned wanted = ResourceId(id);
  for (const EmbeddedIcon& icon : EmbeddedIcons()) {
    if (icon.group == wanted && icon.size == size) return icon.png;
  }
  return {};
}

}  // namespace quellor
