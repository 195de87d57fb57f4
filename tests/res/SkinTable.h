#pragma once

#include "res/ResourceIds.h"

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
    SkinImage{IDB_MAIN_BACKGROUND, 715, 509},    SkinImage{IDB_CLOSE_NORMAL, 37, 37},
    SkinImage{IDB_CLOSE_HOVER, 37, 37},          SkinImage{IDB_DETECTING_1, 211, 54},
    SkinImage{IDB_DETECTING_2, 211, 54},         SkinImage{IDB_DETECTING_3, 211, 54},
    SkinImage{IDB_START_NORMAL, 211, 54},        SkinImage{IDB_START_HOVER, 211, 54},
    SkinImage{IDB_SUBMIT_BACKGROUND, 715, 509},  SkinImage{IDB_SUBMIT_PRESSED, 213, 41},
    SkinImage{IDB_SUBMIT_NORMAL, 213, 41},       SkinImage{IDB_SUBMIT_HOVER, 213, 41},
    SkinImage{IDB_SUCCESS_BACKGROUND, 353, 185}, SkinImage{IDB_BUSY_PRESSED, 227, 33},
    SkinImage{IDB_BUSY_NORMAL, 213, 41},         SkinImage{IDB_BUSY_HOVER, 213, 41},
    SkinImage{IDB_CONFIRM_PRESSED, 103, 38},     SkinImage{IDB_CONFIRM_NORMAL, 103, 38},
    SkinImage{IDB_CONFIRM_HOVER, 103, 38},       SkinImage{IDB_FAILURE_BACKGROUND, 353, 185},
    SkinImage{IDB_GIVE_UP_PRESSED, 103, 38},     SkinImage{IDB_GIVE_UP_NORMAL, 103, 38},
    SkinImage{IDB_GIVE_UP_HOVER, 103, 38},       SkinImage{IDB_SUBMIT_AGAIN_PRESSED, 103, 38},
    SkinImage{IDB_SUBMIT_AGAIN_NORMAL, 103, 38}, SkinImage{IDB_SUBMIT_AGAIN_HOVER, 103, 38},
    SkinImage{IDB_LINK_PRESSED, 63, 19},         SkinImage{IDB_LINK_NORMAL, 63, 19},
    SkinImage{IDB_LINK_HOVER, 63, 19},           SkinImage{IDB_UNREACHABLE_BACKGROUND, 353, 185},
};

inline constexpr std::array kIconSizes{16, 24, 32, 48, 64, 72, 96, 128, 256};

}  // namespace quellor::test
