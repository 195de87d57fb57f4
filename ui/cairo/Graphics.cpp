#include "ui/Graphics.h"

#include "CairoFont.h"
#include "CairoImage.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace quellor {

namespace {

void SetUpTextContext(PangoContext* context) {
  pango_context_set_language(context, pango_language_from_string("zh-cn"));
  // Grey antialiasing: subpixel colour fringes would show on a translucent
  // surface whose pixel order nobody knows.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context, 96);
}

}  // namespace

TextLineMetrics MeasureTextLine(std::string_view text, const CFont& font) {
  // One context for every measurement of the thread: with metrics hinting
  // off the layout does not depend on the surface it is drawn on.
  static thread_local PangoContext* context = [] {
    PangoContext* made = pango_font_map_create_context(pango_cairo_font_map_get_default());
    SetUpTextContext(made);
    return made;
  }();
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, font.Impl()->description);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  TextLineMetrics metrics;
  metrics.width = static_cast<float>(logical.width) / PANGO_SCALE;
  metrics.height = static_cast<float>(logical.height) / PANGO_SCALE;
  metrics.caretStops.resize(text.size() + 1, metrics.width);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes share their character's stop.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
      metrics.caretStops[i] = metrics.caretStops[i - 1];
      continue;
    }
    PangoRectangle position;
    pango_layout_index_to_pos(layout, static_cast<int>(i), &position);
    metrics.caretStops[i] = static_cast<float>(position.x) / PANGO_SCALE;
  }
  g_object_unref(layout);
  return metrics;
}

// The drawing itself, on a cairo context over the target's pixels.
class CGraphicsImpl {
 public:
  CGraphicsImpl(cairo_surface_t* target, CPoint origin);
  ~CGraphicsImpl();
  CGraphicsImpl(const CGraphicsImpl&) = delete;
  CGraphicsImpl& operator=(const CGraphicsImpl&) = delete;

  void DrawImage(const CImage& image, const RectF& rect);
  void DrawString(std::string_view text, const CFont& font, const RectF& layoutRect, const CStringFormat* format,
                  const CSolidBrush& brush);
  void FillRectangle(const CSolidBrush& brush, const RectF& rect);
  void SetClip(const RectF& rect);
  void ResetClip();
  void DrawRoundedRectangle(const RectF& rect, float radius, ARGB color, float width);

 private:
  PangoContext* TextContext();

  cairo_t* m_cr = nullptr;
  int m_scale = 1;                  // the target's device pixels per logical pixel
  PangoContext* m_pango = nullptr;  // made by TextContext()
};

// Pixels that are only lent to an image (the embedded skin) are never drawn
// into: such a target gets the empty target's context.
CGraphics::CGraphics(CImage& target) : CGraphics(target, CPoint()) {}

CGraphics::CGraphics(CImage& target, CPoint origin)
    : m_impl(std::make_unique<CGraphicsImpl>(target.IsReadOnly() ? nullptr : CairoSurface(target), origin)) {}

CGraphics::~CGraphics() = default;

CGraphicsImpl::CGraphicsImpl(cairo_surface_t* target, CPoint origin) {
  // An empty target still gets a context: drawing into it does nothing.
  m_cr = cairo_create(target != nullptr ? target : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0));
  if (target == nullptr) cairo_surface_destroy(cairo_get_target(m_cr));
  double scaleX = 1;
  double scaleY = 1;
  cairo_surface_get_device_scale(cairo_get_target(m_cr), &scaleX, &scaleY);
  m_scale = std::max(1, static_cast<int>(scaleX + 0.5));
  // A whole number of device pixels: every edge, glyph and image sample
  // falls where it falls in the larger composition. Neither the clip's
  // reset nor a restored state undoes it, and text contexts leave the
  // translation out of their layout.
  cairo_translate(m_cr, -origin.x, -origin.y);
}

// Made on the first text only: a pango context starts fontconfig, whose set-up
// costs more than a composition of images, and a window without text (the
// main window) never needs it. The cairo state it copies is the one the
// constructor left, since every drawing call restores it.
PangoContext* CGraphicsImpl::TextContext() {
  if (m_pango != nullptr) return m_pango;
  m_pango = pango_cairo_create_context(m_cr);
  SetUpTextContext(m_pango);
  return m_pango;
}

CGraphicsImpl::~CGraphicsImpl() {
  if (m_pango != nullptr) g_object_unref(m_pango);
  cairo_destroy(m_cr);
}

void CGraphics::DrawImage(const CImage& image, int x, int y, int width, int height) {
  DrawImage(image,
            RectF{static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)});
}

void CGraphicsImpl::DrawImage(const CImage& image, const RectF& rect) {
  if (image.IsEmpty() || image.GetWidth() == 0 || image.GetHeight() == 0 || rect.Width <= 0 || rect.Height <= 0) return;
  cairo_save(m_cr);
  cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
  cairo_rectangle(m_cr, rect.X, rect.Y, rect.Width, rect.Height);
  cairo_clip(m_cr);
  cairo_translate(m_cr, rect.X, rect.Y);
  cairo_scale(m_cr, rect.Width / image.GetWidth(), rect.Height / image.GetHeight());
  // Either rendering has the image's logical size (its device scale says
  // so), so the same scaling places both.
  cairo_set_source_surface(m_cr, CairoSurfaceForScale(image, m_scale), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(m_cr);
  // Edge pixels are repeated outward so a scaled image keeps crisp borders.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  cairo_paint(m_cr);
  cairo_restore(m_cr);
}

void CGraphicsImpl::DrawString(std::string_view text, const CFont& font, const RectF& layoutRect,
                               const CStringFormat* format, const CSolidBrush& brush) {
  if (text.empty()) return;
  PangoLayout* layout = pango_layout_new(TextContext());
  pango_layout_set_font_description(layout, font.Impl()->description);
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

void CGraphicsImpl::FillRectangle(const CSolidBrush& brush, const RectF& rect) {
  if (rect.Width <= 0 || rect.Height <= 0) return;
  cairo_save(m_cr);
  const ARGB color = brush.GetColor();
  cairo_set_source_rgba(m_cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                        ((color >> 24) & 0xFF) / 255.0);
  cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
  cairo_rectangle(m_cr, rect.X, rect.Y, rect.Width, rect.Height);
  cairo_fill(m_cr);
  cairo_restore(m_cr);
}

void CGraphicsImpl::SetClip(const RectF& rect) {
  cairo_reset_clip(m_cr);
  cairo_rectangle(m_cr, rect.X, rect.Y, rect.Width, rect.Height);
  cairo_clip(m_cr);
}

void CGraphicsImpl::ResetClip() { cairo_reset_clip(m_cr); }

void CGraphicsImpl::DrawRoundedRectangle(const RectF& rect, float radius, ARGB color, float width) {
  if (rect.Width <= 0 || rect.Height <= 0 || width <= 0) return;
  const double r = std::clamp(static_cast<double>(radius), 0.0, std::min(rect.Width, rect.Height) / 2.0);
  const double left = rect.X;
  const double top = rect.Y;
  const double right = rect.X + rect.Width;
  const double bottom = rect.Y + rect.Height;
  cairo_save(m_cr);
  cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
  cairo_new_path(m_cr);
  cairo_arc(m_cr, right - r, top + r, r, -M_PI / 2, 0);
  cairo_arc(m_cr, right - r, bottom - r, r, 0, M_PI / 2);
  cairo_arc(m_cr, left + r, bottom - r, r, M_PI / 2, M_PI);
  cairo_arc(m_cr, left + r, top + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(m_cr);
  cairo_set_source_rgba(m_cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                        ((color >> 24) & 0xFF) / 255.0);
  cairo_set_line_width(m_cr, width);
  cairo_stroke(m_cr);
  cairo_restore(m_cr);
}

void CGraphics::DrawImage(const CImage& image, const RectF& rect) { m_impl->DrawImage(image, rect); }

void CGraphics::DrawString(std::string_view text, const CFont& font, const RectF& layoutRect,
                           const CStringFormat* format, const CSolidBrush& brush) {
  m_impl->DrawString(text, font, layoutRect, format, brush);
}

void CGraphics::FillRectangle(const CSolidBrush& brush, const RectF& rect) { m_impl->FillRectangle(brush, rect); }

void CGraphics::SetClip(const RectF& rect) { m_impl->SetClip(rect); }

void CGraphics::ResetClip() { m_impl->ResetClip(); }

void CGraphics::DrawRoundedRectangle(const RectF& rect, float radius, ARGB color, float width) {
  m_impl->DrawRoundedRectangle(rect, radius, color, width);
}

}  // namespace quellor
