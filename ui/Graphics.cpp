#include "ui/Graphics.h"

#include <pango/pangocairo.h>

#include <algorithm>

namespace quellor {

CGraphics::CGraphics(CImage& target) : CGraphics(target.Surface()) {}

CGraphics::CGraphics(cairo_surface_t* target) {
  // An empty target still gets a context: drawing into it does nothing.
  m_cr = cairo_create(target != nullptr ? target : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0));
  if (target == nullptr) cairo_surface_destroy(cairo_get_target(m_cr));
  double scaleX = 1;
  double scaleY = 1;
  cairo_surface_get_device_scale(cairo_get_target(m_cr), &scaleX, &scaleY);
  m_scale = std::max(1, static_cast<int>(scaleX + 0.5));
}

// Made on the first text only: a pango context starts fontconfig, whose set-up
// costs more than a composition of images, and a window without text (the
// main window) never needs it. The cairo state it copies is the one the
// constructor left, since every drawing call restores it.
PangoContext* CGraphics::TextContext() {
  if (m_pango != nullptr) return m_pango;
  m_pango = pango_cairo_create_context(m_cr);
  pango_context_set_language(m_pango, pango_language_from_string("zh-cn"));
  // Grey antialiasing: subpixel colour fringes would show on a translucent
  // surface whose pixel order nobody knows.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(m_pango, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(m_pango, 96);
  return m_pango;
}

CGraphics::~CGraphics() {
  if (m_pango != nullptr) g_object_unref(m_pango);
  cairo_destroy(m_cr);
}

void CGraphics::DrawImage(const CImage& image, int x, int y, int width, int height) {
  DrawImage(image,
            RectF{static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)});
}

void CGraphics::DrawImage(const CImage& image, const RectF& rect) {
  if (image.IsEmpty() || image.GetWidth() == 0 || image.GetHeight() == 0 || rect.Width <= 0 || rect.Height <= 0) return;
  cairo_save(m_cr);
  cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
  cairo_rectangle(m_cr, rect.X, rect.Y, rect.Width, rect.Height);
  cairo_clip(m_cr);
  cairo_translate(m_cr, rect.X, rect.Y);
  cairo_scale(m_cr, rect.Width / image.GetWidth(), rect.Height / image.GetHeight());
  // Either rendering has the image's logical size (its device scale says
  // so), so the same scaling places both.
  cairo_set_source_surface(m_cr, image.SurfaceForScale(m_scale), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(m_cr);
  // Edge pixels are repeated outward so a scaled image keeps crisp borders.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  cairo_paint(m_cr);
  cairo_restore(m_cr);
}

void CGraphics::DrawString(std::string_view text, const CFont& font, const RectF& layoutRect,
                           const CStringFormat* format, const CSolidBrush& brush) {
  if (text.empty()) return;
  PangoLayout* layout = pango_layout_new(TextContext());
  pango_layout_set_font_description(layout, font.Description());
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));

  const StringAlignment alignment = format != nullptr ? format->GetAlignment() : StringAlignmentNear;
  const StringAlignment lineAlignment = format != nullptr ? format->GetLineAlignment() : StringAlignmentNear;
  const bool point = layoutRect.Width <= 0 && layoutRect.Height <= 0;
  if (!point && layoutRect.Width > 0) {
    pango_layout_set_width(layout, static_cast<int>(layoutRect.Width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_alignment(layout, alignment == StringAlignmentCenter ? PANGO_ALIGN_CENTER
                                     : alignment == StringAlignmentFar  ? PANGO_ALIGN_RIGHT
                                                                        : PANGO_ALIGN_LEFT);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);

  double x = layoutRect.X;
  double y = layoutRect.Y;
  if (point) {
    // Around a point, alignment places the text relative to that point.
    if (alignment == StringAlignmentCenter) x -= logical.width / 2.0;
    if (alignment == StringAlignmentFar) x -= logical.width;
    if (lineAlignment == StringAlignmentCenter) y -= logical.height / 2.0;
    if (lineAlignment == StringAlignmentFar) y -= logical.height;
  } else {
    if (lineAlignment == StringAlignmentCenter) y += (layoutRect.Height - logical.height) / 2.0;
    if (lineAlignment == StringAlignmentFar) y += layoutRect.Height - logical.height;
  }

  cairo_save(m_cr);
  if (!point) {
    cairo_rectangle(m_cr, layoutRect.X, layoutRect.Y, layoutRect.Width, layoutRect.Height);
    cairo_clip(m_cr);
  }
  const ARGB color = brush.GetColor();
  cairo_set_source_rgba(m_cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                        ((color >> 24) & 0xFF) / 255.0);
  cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
  cairo_move_to(m_cr, x, y);
  pango_cairo_show_layout(m_cr, layout);
  cairo_restore(m_cr);
  g_object_unref(layout);
}

void CGraphics::DrawString(std::string_view text, const CFont& font, const PointF& origin, const CSolidBrush& brush) {
  DrawString(text, font, RectF{origin.X, origin.Y, 0, 0}, nullptr, brush);
}

}  // namespace quellor
