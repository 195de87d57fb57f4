#pragma once

#include "platform/Geometry.h"

namespace quellor {

// a * b / c rounded half away from zero, computed in 64 bits; -1 when c is 0.
int MulDiv(int number, int numerator, int denominator);

// Dialog units of the templates' font ("MS Shell Dlg", 8 points) to pixels
// by one fixed rule: x * 6 / 4 and y * 13 / 8. The skin's artwork is placed
// by this rule, so it must not follow the desktop's fonts.
int DialogUnitsToPixelsX(int x);
int DialogUnitsToPixelsY(int y);
CRect DialogUnitsToPixels(int x, int y, int cx, int cy);

}  // namespace quellor
