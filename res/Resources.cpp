#include "res/Resources.h"

#include "EmbeddedPngs.h"

#include <algorithm>

namespace quellor {

namespace {

// Resource ids are 16-bit; a caller may hand over a wider integer.
constexpr unsigned ResourceId(unsigned id) { return id & 0xFFFFu; }

// The entry for `id` in a table sorted by id, or nullptr.
template <typename Entry>
const Entry* FindById(std::span<const Entry> table, unsigned id) {
  const unsigned wanted = ResourceId(id);
  const auto found = std::lower_bound(table.begin(), table.end(), wanted,
                                      [](const Entry& entry, unsigned key) { return entry.id < key; });
  return found != table.end() && found->id == wanted ? &*found : nullptr;
}

}  // namespace

std::span<const unsigned char> FindPngResource(unsigned id) {
  const EmbeddedImage* image = FindById(EmbeddedImages(), id);
  return image != nullptr ? image->png : std::span<const unsigned char>();
}

std::vector<unsigned> ImageIds() {
  std::vector<unsigned> ids;
  for (const EmbeddedImage& image : EmbeddedImages()) ids.push_back(image.id);
  return ids;
}

ImagePixels FindImagePixels(unsigned id) {
  const EmbeddedPixels* image = FindById(EmbeddedImagePixels(), id);
  return image != nullptr ? ImagePixels{image->width, image->height, image->pixels} : ImagePixels{};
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

std::vector<IconPixels> FindIconGroupPixels(unsigned id) {
  const unsigned wanted = ResourceId(id);
  std::vector<IconPixels> group;
  for (const EmbeddedIconPixels& icon : EmbeddedIconImages()) {
    if (icon.group == wanted) group.push_back({icon.size, icon.pixels});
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
