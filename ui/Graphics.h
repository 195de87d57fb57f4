#pragma once

#include "ui/DrawingTypes.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/SolidBrush.h"
#include "ui/StringFormat.h"

#include <cairo.h>
#include <pango/pango.h>

#include <string_view>

namespace quellor {

// Draws images and text into a premultiplied ARGB32 composition surface,
// each blended over what is already there. Text is UTF-8, laid out by pango
// with Simplified Chinese as its language, so Han characters take their
// mainland forms. Coordinates are logical pixels; on a target of scale 2
// text is rasterised at device resolution and images draw their double-size
// rendering where they have one.
class CGraphics {
 public:
  explicit CGraphics(CImage& target);
  explicit CGraphics(cairo_surface_t* target);
  ~CGraphics();
  CGraphics(const CGraphics&) = delete;
  CGraphics& operator=(const CGraphics&) = delete;

  // Only images and text are drawn, so the mode changes nothing visible.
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

 private:
  PangoContext* TextContext();

  cairo_t* m_cr = nullptr;
  int m_scale = 1;                  // the target's device pixels per logical pixel
  PangoContext* m_pango = nullptr;  // made by TextContext()
  SmoothingMode m_smoothing = SmoothingModeDefault;
};

}  // namespace quellor
