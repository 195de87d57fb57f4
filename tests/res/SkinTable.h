#pragma once

#include <array>
#include <ostream>

namespace quellor::test {

// Every image the windows ask for, with the pixel size the kit sizes
// windows and buttons from.
struct SkinImage {
  unsigned id;
  int width;
  int height;
};

inline void PrintTo(const SkinImage& image, std::ostream* out) {
  *out << image.id << " (" << image.width << " x " << image.height << ")";
}

inline constexpr std::array kSkinImages{
    SkinImage{130, 715, 509}, SkinImage{133, 37, 37},   SkinImage{134, 37, 37},
    SkinImage{135, 211, 54},  SkinImage{136, 211, 54},  SkinImage{137, 211, 54},
    SkinImage{138, 211, 54},  SkinImage{139, 211, 54},  SkinImage{162, 715, 509},
    SkinImage{163, 213, 41},  SkinImage{164, 213, 41},  SkinImage{165, 213, 41},
    SkinImage{166, 353, 185}, SkinImage{167, 227, 33},  SkinImage{168, 213, 41},
    SkinImage{169, 213, 41},  SkinImage{171, 103, 38},  SkinImage{172, 103, 38},
    SkinImage{173, 103, 38},  SkinImage{177, 353, 185}, SkinImage{178, 103, 38},
    SkinImage{179, 103, 38},  SkinImage{180, 103, 38},  SkinImage{181, 103, 38},
    SkinImage{182, 103, 38},  SkinImage{183, 103, 38},  SkinImage{186, 63, 19},
    SkinImage{187, 63, 19},   SkinImage{188, 63, 19},
};

inline constexpr std::array kIconSizes{16, 24, 32, 48, 64, 72, 96, 128, 256};

// Dialog units to pixels as the windows place template controls:
// MulDiv(x, 6, 4) and MulDiv(y, 13, 8), rounded half away from zero.
constexpr int MulDiv(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long magnitude = product < 0 ? -product : product;
  const long long quotient = (2 * magnitude + denominator) / (2 * denominator);
  return static_cast<int>(product < 0 ? -quotient : quotient);
}
constexpr int DluToPixelX(int x) { return MulDiv(x, 6, 4); }
constexpr int DluToPixelY(int y) { return MulDiv(y, 13, 8); }

}  // namespace quellor::test
