#pragma once

#include <cstdint>

namespace quellor {

// The small value types of the drawing layer, named as the kit knows them.
using ARGB = std::uint32_t;

struct PointF {
  float X = 0;
  float Y = 0;
};

struct RectF {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
};

enum Unit { UnitPixel = 2, UnitPoint = 3 };
enum FontStyle { FontStyleRegular = 0 };
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum SmoothingMode { SmoothingModeDefault = 0, SmoothingModeNone = 3, SmoothingModeAntiAlias = 4 };

}  // namespace quellor
