#pragma once

#include "platform/Geometry.h"
#include "ui/DrawingTypes.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/SolidBrush.h"
#include "ui/StringFormat.h"

#include <memory>
#include <string_view>
#include <vector>

namespace quellor {

// One line of text as the drawing layer lays it out: its size and the x of
// every caret stop, one per byte of the UTF-8 text and one after it (a byte
// inside a character has the stop of the character's start).
struct TextLineMetrics {
  float width = 0;
  float height = 0;
  std::vector<float> caretStops;
};

// Lays out `text` on one line, without wrapping, as DrawString at a point
// draws it with `font`. Needs no surface.
TextLineMetrics MeasureTextLine(std::string_view text, const CFont& font);

class CGraphicsImpl;

// Draws images and text into a premultiplied ARGB32 composition surface,
// each blended over what is already there. Text is UTF-8, laid out by pango
// with Simplified Chinese as its language, so Han characters take their
// mainland forms. Coordinates are logical pixels; on a target of scale 2
// text is rasterised at device resolution and images draw their double-size
// rendering where they have one.
class CGraphics {
 public:
  explicit CGraphics(CImage& target);
  // Draws into `target` as into the part of a larger composition whose
  // top-left corner is at `origin` (logical pixels): coordinates are the
  // larger composition's, and the target's pixels come out as that part of
  // it would.
  CGraphics(CImage& target, CPoint origin);
  ~CGraphics();
  CGraphics(const CGraphics&) = delete;
  CGraphics& operator=(const CGraphics&) = delete;

  // Images, text and outlines are drawn the same in every mode.
  void SetSmoothingMode(SmoothingMode mode) { m_smoothing = mode; }
  SmoothingMode GetSmoothingMode() const { return m_smoothing; }

  // The image scaled into the rectangle. An empty image draws nothing.
  void DrawImage(const CImage& image, int x, int y, int width, int height);
  void DrawImage(const CImage& image, const RectF& rect);

  // Text in the layout rectangle: wrapped to its width, clipped to it and
  // aligned by the format (left and top without one). A rectangle of width
  // and height 0 is a starting point: no wrapping, no clipping.
  void DrawString(std::string_view text, const CFont& font, const RectF& layout, const CStringFormat* format,
                  const CSolidBrush& brush);
  void DrawString(std::string_view text, const CFont& font, const PointF& origin, const CSolidBrush& brush);

  // A solid rectangle blended over what is there.
  void FillRectangle(const CSolidBrush& brush, const RectF& rect);
  // Later drawing stays inside the rectangle until ResetClip.
  void SetClip(const RectF& rect);
  void ResetClip();
  // The outline of a rectangle whose corners are rounded by `radius` (half
  // the shorter side gives a pill or a circle): a line `width` pixels wide
  // centred on the rectangle's edge, antialiased, in `color`.
  void DrawRoundedRectangle(const RectF& rect, float radius, ARGB color, float width);

 private:
  std::unique_ptr<CGraphicsImpl> m_impl;
  SmoothingMode m_smoothing = SmoothingModeDefault;
};

}  // namespace quellor
