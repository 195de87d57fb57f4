#include "res/Resources.h"

#include "EmbeddedPngs.h"

#include <algorithm>

namespace quellor {

namespace {

// Resource ids are 16-bit; a caller may hand over a wider integer.
constexpr unsigned ResourceId(unsigned id) { return id & 0xFFFFu; }

}  // namespace

std::span<const unsigned char> FindPngResource(unsigned id) {
  const unsigned wanted = ResourceId(id);
  const auto images = EmbeddedImages();
  const auto found = std::lower_bound(images.begin(), images.end(), wanted,
                                      [](const EmbeddedImage& image, unsigned key) { return image.id < key; });
  if (found == images.end() || found->id != wanted) return {};
  return found->png;
}

std::vector<unsigned> ImageIds() {
  std::vector<unsigned> ids;
  for (const EmbeddedImage& image : EmbeddedImages()) ids.push_back(image.id);
  return ids;
}

CImage LoadImageFromResource(unsigned id) { return CImage::FromPng(FindPngResource(id)); }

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
