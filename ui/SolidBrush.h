#pragma once

#include "ui/DrawingTypes.h"

namespace quellor {

// A colour to draw text in, 0xAARRGGBB (straight, not premultiplied).
class CSolidBrush {
 public:
  explicit CSolidBrush(ARGB color = 0xFF000000u) : m_color(color) {}
  ARGB GetColor() const { return m_color; }
  void SetColor(ARGB color) { m_color = color; }

 private:
  ARGB m_color;
};

}  // namespace quellor
