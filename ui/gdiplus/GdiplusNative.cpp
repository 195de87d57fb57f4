#include "GdiplusNative.h"

// GDI+'s header needs windows.h, then the COM interfaces, before it.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>

namespace quellor {

namespace {

using namespace Gdiplus;

// Started on first use by whichever thread draws or decodes first; the
// token is dropped because GDI+ is never shut down (see the header).
void EnsureGdiplus() {
  static const bool started = [] {
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    return GdiplusStartup(&token, &input, nullptr) == Ok;
  }();
  (void)started;
}

// x * alpha / 255 rounded to nearest, exactly: the rounding PNG decoders of
// the other drawing layer use, so both premultiply to the same words.
inline std::uint32_t Premultiply(std::uint32_t channel, std::uint32_t alpha) {
  const std::uint32_t product = channel * alpha + 0x80;
  return (product + (product >> 8)) >> 8;
}

struct StreamRelease {
  void operator()(IStream* stream) const { stream->Release(); }
};
using StreamPtr = std::unique_ptr<IStream, StreamRelease>;

bool FindPngEncoder(CLSID& clsid) {
  UINT count = 0;
  UINT bytes = 0;
  if (GetImageEncodersSize(&count, &bytes) != Ok || bytes == 0) return false;
  std::vector<unsigned char> storage(bytes);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(storage.data());
  if (GetImageEncoders(count, bytes, codecs) != Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (codecs[i].MimeType != nullptr && std::wstring_view(codecs[i].MimeType) == L"image/png") {
      clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

Color ColorOf(std::uint32_t argb) { return Color(static_cast<ARGB>(argb)); }

StringAlignment AlignmentOf(int alignment) {
  return alignment == 1 ? StringAlignmentCenter : alignment == 2 ? StringAlignmentFar : StringAlignmentNear;
}

// The format of every string: typographic (no padding around the text, so
// a caret placed by MeasureLineNative sits where the glyphs are), one line
// around a point, wrapped and clipped in a rectangle.
void PrepareFormat(StringFormat& format, bool point, int alignment, int lineAlignment) {
  format.SetFormatFlags(point
                            ? StringFormatFlagsNoWrap | StringFormatFlagsNoClip | StringFormatFlagsMeasureTrailingSpaces
                            : StringFormatFlagsMeasureTrailingSpaces);
  format.SetTrimming(StringTrimmingNone);
  format.SetAlignment(AlignmentOf(alignment));
  format.SetLineAlignment(AlignmentOf(lineAlignment));
}

// Grey antialiased text: GDI's own text output leaves the alpha of a 32-bit
// surface at zero, and ClearType's colour fringes would show on a
// translucent one.
void PrepareGraphics(Graphics& graphics) {
  graphics.SetPageUnit(UnitPixel);
  graphics.SetCompositingMode(CompositingModeSourceOver);
  graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  // Pixel edges at whole coordinates, as the composition's coordinates mean.
  graphics.SetPixelOffsetMode(PixelOffsetModeHalf);
  graphics.SetInterpolationMode(InterpolationModeBilinear);
}

}  // namespace

bool DecodeImageNative(const unsigned char* bytes, std::size_t size, DecodedPixelsNative& decoded) {
  if (bytes == nullptr || size == 0 || size > 0x7FFFFFFF) return false;
  EnsureGdiplus();
  StreamPtr stream(SHCreateMemStream(bytes, static_cast<UINT>(size)));
  if (stream == nullptr) return false;
  // Without embedded colour management: the pixels as the file holds them.
  std::unique_ptr<Bitmap> bitmap(Bitmap::FromStream(stream.get(), FALSE));
  if (bitmap == nullptr || bitmap->GetLastStatus() != Ok) return false;
  const int width = static_cast<int>(bitmap->GetWidth());
  const int height = static_cast<int>(bitmap->GetHeight());
  if (width <= 0 || height <= 0) return false;
  // GDI+ decodes when the pixels are first asked for, reading the stream
  // again then; locking them into our own rows decodes now, once, and the
  // stream may go. Straight alpha first, premultiplied below.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  BitmapData data{};
  data.Width = width;
  data.Height = height;
  data.Stride = width * 4;
  data.PixelFormat = PixelFormat32bppARGB;
  data.Scan0 = pixels.data();
  Rect whole(0, 0, width, height);
  if (bitmap->LockBits(&whole, ImageLockModeRead | ImageLockModeUserInputBuf, PixelFormat32bppARGB, &data) != Ok)
    return false;
  bitmap->UnlockBits(&data);
  for (std::uint32_t& pixel : pixels) {
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 0xFF) continue;
    pixel = (alpha << 24) | (Premultiply((pixel >> 16) & 0xFF, alpha) << 16) |
            (Premultiply((pixel >> 8) & 0xFF, alpha) << 8) | Premultiply(pixel & 0xFF, alpha);
  }
  decoded.width = width;
  decoded.height = height;
  decoded.pixels = std::move(pixels);
  return true;
}

std::vector<unsigned char> EncodePngNative(const std::uint32_t* straight, int width, int height) {
  if (straight == nullptr || width <= 0 || height <= 0) return {};
  EnsureGdiplus();
  CLSID png;
  if (!FindPngEncoder(png)) return {};
  // GDI+ only reads the pixels to encode them.
  Bitmap bitmap(width, height, width * 4, PixelFormat32bppARGB,
                reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(straight)));
  if (bitmap.GetLastStatus() != Ok) return {};
  StreamPtr stream(SHCreateMemStream(nullptr, 0));
  if (stream == nullptr || bitmap.Save(stream.get(), &png, nullptr) != Ok) return {};
  ULARGE_INTEGER end{};
  LARGE_INTEGER zero{};
  if (FAILED(stream->Seek(zero, STREAM_SEEK_END, &end)) || end.QuadPart == 0 || end.QuadPart > 0x7FFFFFFF) return {};
  std::vector<unsigned char> bytes(static_cast<std::size_t>(end.QuadPart));
  ULONG read = 0;
  if (FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)) ||
      FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) || read != bytes.size())
    return {};
  return bytes;
}

struct CFontNative::State {
  std::unique_ptr<FontFamily> family;
  std::unique_ptr<Font> font;
  std::wstring familyName;
};

CFontNative::CFontNative(const std::vector<std::wstring>& families, float emSize, bool pixelUnit)
    : m_state(std::make_unique<State>()) {
  EnsureGdiplus();
  // GDI+ does not fall back by itself: a family it cannot find (Wine knows
  // "微软雅黑" only through a replacement it may lack) makes no font at all.
  auto find = [this](const wchar_t* name) {
    auto family = std::make_unique<FontFamily>(name);
    if (family->GetLastStatus() == Ok && family->IsAvailable()) m_state->family = std::move(family);
    return m_state->family != nullptr;
  };
  for (const std::wstring& name : families) {
    if (find(name.c_str())) break;
  }
  // The generic sans-serif family is itself a face GDI+ looks for by name
  // (Microsoft Sans Serif, on Wine Tahoma), which a system may lack too.
  if (m_state->family == nullptr) {
    if (const FontFamily* generic = FontFamily::GenericSansSerif()) m_state->family.reset(generic->Clone());
  }
  if (m_state->family == nullptr) {
    for (const wchar_t* name : {L"Arial", L"Liberation Sans", L"DejaVu Sans"}) {
      if (find(name)) break;
    }
  }
  // Without any face the font draws nothing, as a missing image does.
  if (m_state->family == nullptr) return;
  m_state->font =
      std::make_unique<Font>(m_state->family.get(), emSize, FontStyleRegular, pixelUnit ? UnitPixel : UnitPoint);
  if (m_state->font->GetLastStatus() != Ok) m_state->font.reset();
  WCHAR name[LF_FACESIZE] = {};
  if (m_state->family->GetFamilyName(name) == Ok) m_state->familyName = name;
}

CFontNative::~CFontNative() = default;

const std::wstring& CFontNative::FamilyName() const { return m_state->familyName; }

LineMetricsNative MeasureLineNative(std::wstring_view text, const CFontNative& font) {
  EnsureGdiplus();
  // One small surface for every measurement of the thread: the layout of a
  // line does not depend on the surface beyond its resolution, 96 dpi.
  static thread_local std::uint32_t pixel = 0;
  static thread_local Bitmap surface(1, 1, 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(&pixel));
  static thread_local Graphics graphics(&surface);
  static thread_local bool prepared = (PrepareGraphics(graphics), true);
  (void)prepared;
  StringFormat format(StringFormat::GenericTypographic());
  PrepareFormat(format, true, 0, 0);
  const Font* gdiFont = font.Get().font.get();
  LineMetricsNative metrics;
  metrics.stops.assign(text.size() + 1, 0.0f);
  if (gdiFont == nullptr) return metrics;
  RectF bounds;
  for (std::size_t length = 1; length <= text.size(); ++length) {
    graphics.MeasureString(text.data(), static_cast<INT>(length), gdiFont, PointF(0, 0), &format, &bounds);
    metrics.stops[length] = bounds.Width;
  }
  metrics.width = metrics.stops.back();
  metrics.height = gdiFont->GetHeight(96.0f);
  return metrics;
}

struct CCanvasNative::State {
  State(unsigned char* pixels, int width, int height, int stride)
      : target(width, height, stride, PixelFormat32bppPARGB, pixels), graphics(&target) {}
  Bitmap target;
  Graphics graphics;
};

CCanvasNative::CCanvasNative(unsigned char* pixels, int width, int height, int stride, int scale) {
  EnsureGdiplus();
  // GDI+ draws straight into the caller's rows: the bitmap is made over them.
  m_state = std::make_unique<State>(pixels, width, height, stride);
  PrepareGraphics(m_state->graphics);
  m_state->graphics.ScaleTransform(static_cast<REAL>(scale), static_cast<REAL>(scale));
}

CCanvasNative::~CCanvasNative() = default;

void CCanvasNative::DrawImage(const unsigned char* pixels, int width, int height, int stride, float x, float y, float w,
                              float h) {
  // GDI+ only reads a bitmap that is a source.
  Bitmap source(width, height, stride, PixelFormat32bppPARGB, const_cast<BYTE*>(pixels));
  if (source.GetLastStatus() != Ok) return;
  // Mirrored tiles make the bilinear filter see the edge pixels repeated
  // beyond the border instead of transparency, so scaled edges stay crisp.
  ImageAttributes attributes;
  attributes.SetWrapMode(WrapModeTileFlipXY);
  m_state->graphics.DrawImage(&source, RectF(x, y, w, h), 0.0f, 0.0f, static_cast<REAL>(width),
                              static_cast<REAL>(height), UnitPixel, &attributes);
}

void CCanvasNative::DrawString(std::wstring_view text, const CFontNative& font, const TextLayoutNative& layout,
                               std::uint32_t argb) {
  if (text.empty() || font.Get().font == nullptr) return;
  const bool point = layout.width <= 0 && layout.height <= 0;
  StringFormat format(StringFormat::GenericTypographic());
  PrepareFormat(format, point, layout.alignment, layout.lineAlignment);
  SolidBrush brush(ColorOf(argb));
  const INT length = static_cast<INT>(text.size());
  if (point) {
    m_state->graphics.DrawString(text.data(), length, font.Get().font.get(), PointF(layout.x, layout.y), &format,
                                 &brush);
  } else {
    // The lines are placed from the top of a rectangle tall enough for all
    // of them, moved by the line alignment, and clipped to the layout
    // rectangle here: Wine's GDI+ lays out only the lines that fit and
    // still centres them by the height of all, so text taller than its
    // rectangle would vanish above it.
    Graphics& graphics = m_state->graphics;
    format.SetLineAlignment(StringAlignmentNear);
    format.SetFormatFlags(StringFormatFlagsMeasureTrailingSpaces | StringFormatFlagsNoClip);
    RectF needed;
    graphics.MeasureString(text.data(), length, font.Get().font.get(), RectF(layout.x, layout.y, layout.width, 1e6f),
                           &format, &needed);
    float y = layout.y;
    if (layout.lineAlignment == 1) y += (layout.height - needed.Height) / 2;
    if (layout.lineAlignment == 2) y += layout.height - needed.Height;
    const GraphicsState saved = graphics.Save();
    graphics.SetClip(RectF(layout.x, layout.y, layout.width, layout.height), CombineModeIntersect);
    graphics.DrawString(text.data(), length, font.Get().font.get(), RectF(layout.x, y, layout.width, needed.Height + 1),
                        &format, &brush);
    graphics.Restore(saved);
  }
}

void CCanvasNative::FillRectangle(float x, float y, float w, float h, std::uint32_t argb) {
  SolidBrush brush(ColorOf(argb));
  m_state->graphics.FillRectangle(&brush, RectF(x, y, w, h));
}

void CCanvasNative::SetClip(float x, float y, float w, float h) { m_state->graphics.SetClip(RectF(x, y, w, h)); }

void CCanvasNative::ResetClip() { m_state->graphics.ResetClip(); }

void CCanvasNative::DrawRoundedRectangle(float x, float y, float w, float h, float radius, std::uint32_t argb,
                                         float lineWidth) {
  const float r = std::clamp(radius, 0.0f, std::min(w, h) / 2);
  GraphicsPath path;
  if (r > 0) {
    const float d = 2 * r;
    path.AddArc(x + w - d, y, d, d, 270, 90);
    path.AddArc(x + w - d, y + h - d, d, d, 0, 90);
    path.AddArc(x, y + h - d, d, d, 90, 90);
    path.AddArc(x, y, d, d, 180, 90);
  } else {
    path.AddRectangle(RectF(x, y, w, h));
  }
  path.CloseFigure();
  Pen pen(ColorOf(argb), lineWidth);
  m_state->graphics.DrawPath(&pen, &path);
}

}  // namespace quellor
