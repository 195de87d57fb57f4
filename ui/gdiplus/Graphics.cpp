#include "ui/Graphics.h"

#include "GdiplusFont.h"
#include "GdiplusNative.h"
#include "WideText.h"
#include "ui/Image.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quellor {

namespace {

TextLayoutNative LayoutOf(const RectF& rect, const CStringFormat* format) {
  TextLayoutNative layout;
  layout.x = rect.X;
  layout.y = rect.Y;
  layout.width = rect.Width;
  layout.height = rect.Height;
  layout.alignment = format != nullptr ? static_cast<int>(format->GetAlignment()) : 0;
  layout.lineAlignment = format != nullptr ? static_cast<int>(format->GetLineAlignment()) : 0;
  return layout;
}

// A logical coordinate that lands on a whole device pixel, or none.
std::optional<int> WholeDevicePixel(float logical, int scale) {
  const float device = logical * static_cast<float>(scale);
  const float rounded = std::round(device);
  if (std::fabs(device - rounded) > 1e-3f) return std::nullopt;
  return static_cast<int>(rounded);
}

// Premultiplied source over destination, each channel x * (255 - alpha) / 255
// rounded exactly as the other drawing layer's compositor rounds it, so an
// unscaled image lands on the same words on every system.
inline std::uint32_t Over(std::uint32_t source, std::uint32_t destination) {
  const std::uint32_t alpha = source >> 24;
  if (alpha == 0xFF) return source;
  if (alpha == 0) return destination;
  const std::uint32_t inverse = 255 - alpha;
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t product = ((destination >> shift) & 0xFF) * inverse + 0x80;
    const std::uint32_t sum = ((product + (product >> 8)) >> 8) + ((source >> shift) & 0xFF);
    result |= std::min<std::uint32_t>(sum, 0xFF) << shift;
  }
  return result;
}

}  // namespace

TextLineMetrics MeasureTextLine(std::string_view text, const CFont& font) {
  std::vector<std::size_t> unitOfByte;
  const std::wstring wide = Utf16ForGdiplus(text, &unitOfByte);
  const LineMetricsNative line = MeasureLineNative(wide, font.Impl()->Native());
  TextLineMetrics metrics;
  metrics.width = line.width;
  metrics.height = line.height;
  metrics.caretStops.resize(text.size() + 1);
  for (std::size_t i = 0; i <= text.size(); ++i) metrics.caretStops[i] = line.stops[unitOfByte[i]];
  return metrics;
}

// The drawing itself. Unscaled images at whole pixels (nearly every image of
// a composition) are blended here directly: that is exact and several
// times faster than GDI+'s general path. Everything else goes to GDI+ over
// the same pixels.
class CGraphicsImpl {
 public:
  CGraphicsImpl(CPixelBuffer* target, CPoint origin)
      : m_target(target), m_scale(target != nullptr ? target->Scale() : 1), m_origin(origin) {}

  // Every rectangle is moved from the larger composition's coordinates to
  // the target's before it is drawn: by whole logical pixels, so each lands
  // on the same device pixels relative to the rest.
  void DrawImage(const CImage& image, const RectF& rect);
  void DrawString(std::string_view text, const CFont& font, const RectF& layoutRect, const CStringFormat* format,
                  const CSolidBrush& brush) {
    if (m_target == nullptr || text.empty()) return;
    Canvas().DrawString(Utf16ForGdiplus(text), font.Impl()->Native(), LayoutOf(Local(layoutRect), format),
                        brush.GetColor());
  }
  void FillRectangle(const CSolidBrush& brush, const RectF& rect) {
    if (m_target == nullptr || rect.Width <= 0 || rect.Height <= 0) return;
    const RectF local = Local(rect);
    Canvas().FillRectangle(local.X, local.Y, local.Width, local.Height, brush.GetColor());
  }
  void SetClip(const RectF& rect) {
    m_clip = Local(rect);
    if (m_canvas != nullptr) m_canvas->SetClip(m_clip->X, m_clip->Y, m_clip->Width, m_clip->Height);
  }
  void ResetClip() {
    m_clip.reset();
    if (m_canvas != nullptr) m_canvas->ResetClip();
  }
  void DrawRoundedRectangle(const RectF& rect, float radius, ARGB color, float width) {
    if (m_target == nullptr || rect.Width <= 0 || rect.Height <= 0 || width <= 0) return;
    const RectF local = Local(rect);
    Canvas().DrawRoundedRectangle(local.X, local.Y, local.Width, local.Height, radius, color, width);
  }

 private:
  RectF Local(const RectF& rect) const {
    return RectF{rect.X - static_cast<float>(m_origin.x), rect.Y - static_cast<float>(m_origin.y), rect.Width,
                 rect.Height};
  }
  // Made on the first call that needs GDI+, with the clip set so far.
  CCanvasNative& Canvas() {
    if (m_canvas == nullptr) {
      m_canvas = std::make_unique<CCanvasNative>(m_target->Data(), m_target->Width(), m_target->Height(),
                                                 m_target->Stride(), m_scale);
      if (m_clip) m_canvas->SetClip(m_clip->X, m_clip->Y, m_clip->Width, m_clip->Height);
    }
    return *m_canvas;
  }
  bool BlendUnscaled(const CPixelBuffer& source, const RectF& rect);

  CPixelBuffer* m_target;  // none for an empty or read-only target
  int m_scale;
  CPoint m_origin;
  std::optional<RectF> m_clip;  // in the target's coordinates
  std::unique_ptr<CCanvasNative> m_canvas;
};

bool CGraphicsImpl::BlendUnscaled(const CPixelBuffer& source, const RectF& rect) {
  const auto left = WholeDevicePixel(rect.X, m_scale);
  const auto top = WholeDevicePixel(rect.Y, m_scale);
  const auto right = WholeDevicePixel(rect.X + rect.Width, m_scale);
  const auto bottom = WholeDevicePixel(rect.Y + rect.Height, m_scale);
  if (!left || !top || !right || !bottom || *right - *left != source.Width() || *bottom - *top != source.Height())
    return false;
  int clipLeft = 0;
  int clipTop = 0;
  int clipRight = m_target->Width();
  int clipBottom = m_target->Height();
  if (m_clip) {
    const auto cl = WholeDevicePixel(m_clip->X, m_scale);
    const auto ct = WholeDevicePixel(m_clip->Y, m_scale);
    const auto cr = WholeDevicePixel(m_clip->X + m_clip->Width, m_scale);
    const auto cb = WholeDevicePixel(m_clip->Y + m_clip->Height, m_scale);
    if (!cl || !ct || !cr || !cb) return false;
    clipLeft = std::max(clipLeft, *cl);
    clipTop = std::max(clipTop, *ct);
    clipRight = std::min(clipRight, *cr);
    clipBottom = std::min(clipBottom, *cb);
  }
  const int x0 = std::max(*left, clipLeft);
  const int x1 = std::min(*right, clipRight);
  const int y0 = std::max(*top, clipTop);
  const int y1 = std::min(*bottom, clipBottom);
  for (int y = y0; y < y1; ++y) {
    const std::uint32_t* from = source.Row(y - *top) + (x0 - *left);
    std::uint32_t* to = m_target->Row(y) + x0;
    for (int x = x0; x < x1; ++x, ++from, ++to) *to = Over(*from, *to);
  }
  return true;
}

void CGraphicsImpl::DrawImage(const CImage& image, const RectF& rect) {
  if (m_target == nullptr || image.IsEmpty() || image.GetWidth() == 0 || image.GetHeight() == 0 || rect.Width <= 0 ||
      rect.Height <= 0)
    return;
  // Either rendering has the image's logical size, so the same rectangle
  // places both.
  const CPixelBuffer* source = image.PixelsForScale(m_scale);
  const RectF local = Local(rect);
  if (source == nullptr || BlendUnscaled(*source, local)) return;
  Canvas().DrawImage(source->Data(), source->Width(), source->Height(), source->Stride(), local.X, local.Y, local.Width,
                     local.Height);
}

CGraphics::CGraphics(CImage& target) : CGraphics(target, CPoint()) {}

// Pixels that are only lent to an image (the embedded skin) are never drawn
// into: such a target gets no pixels to draw on.
CGraphics::CGraphics(CImage& target, CPoint origin)
    : m_impl(std::make_unique<CGraphicsImpl>(target.MutablePixels(), origin)) {}

CGraphics::~CGraphics() = default;

void CGraphics::DrawImage(const CImage& image, int x, int y, int width, int height) {
  DrawImage(image,
            RectF{static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)});
}

void CGraphics::DrawImage(const CImage& image, const RectF& rect) { m_impl->DrawImage(image, rect); }

void CGraphics::DrawString(std::string_view text, const CFont& font, const RectF& layoutRect,
                           const CStringFormat* format, const CSolidBrush& brush) {
  m_impl->DrawString(text, font, layoutRect, format, brush);
}

void CGraphics::DrawString(std::string_view text, const CFont& font, const PointF& origin, const CSolidBrush& brush) {
  DrawString(text, font, RectF{origin.X, origin.Y, 0, 0}, nullptr, brush);
}

void CGraphics::FillRectangle(const CSolidBrush& brush, const RectF& rect) { m_impl->FillRectangle(brush, rect); }

void CGraphics::SetClip(const RectF& rect) { m_impl->SetClip(rect); }

void CGraphics::ResetClip() { m_impl->ResetClip(); }

void CGraphics::DrawRoundedRectangle(const RectF& rect, float radius, ARGB color, float width) {
  m_impl->DrawRoundedRectangle(rect, radius, color, width);
}

}  // namespace quellor
