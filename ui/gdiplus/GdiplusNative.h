#pragma once

// The drawing layer's calls into GDI+, behind plain types: the files of
// ui/gdiplus that implement CImage, CGraphics and CFont include this, never
// the Windows SDK. Pixels are premultiplied ARGB32 words (0xAARRGGBB, rows
// `stride` bytes apart), GDI+'s PixelFormat32bppPARGB. GDI+ is started by
// the first call that needs it, once for the process, and never shut down:
// images and fonts may live in static objects that outlast any shutdown.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

// A picture decoded completely, as premultiplied rows of `width` words.
struct DecodedPixelsNative {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Decodes PNG bytes (or any format GDI+ reads) with their alpha channel;
// false when they do not decode.
bool DecodeImageNative(const unsigned char* bytes, std::size_t size, DecodedPixelsNative& decoded);

// PNG bytes of straight (not premultiplied) ARGB32 rows of `width` words;
// empty when GDI+ cannot encode them.
std::vector<unsigned char> EncodePngNative(const std::uint32_t* straight, int width, int height);

// A font of the first family of `families` that this system has, else of
// the generic sans-serif family, in regular style.
class CFontNative {
 public:
  CFontNative(const std::vector<std::wstring>& families, float emSize, bool pixelUnit);
  ~CFontNative();
  CFontNative(const CFontNative&) = delete;
  CFontNative& operator=(const CFontNative&) = delete;

  // The family the font was made of.
  const std::wstring& FamilyName() const;

  struct State;
  const State& Get() const { return *m_state; }

 private:
  std::unique_ptr<State> m_state;
};

// Where and how text goes: a rectangle, or a point when width and height
// are both 0 (no wrapping, no clipping, aligned around the point).
// Alignments are 0 near, 1 centre, 2 far.
struct TextLayoutNative {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  int alignment = 0;
  int lineAlignment = 0;
};

// One line laid out as DrawString at a point draws it: its size and the x
// of the caret before each UTF-16 unit, and after the last.
struct LineMetricsNative {
  float width = 0;
  float height = 0;
  std::vector<float> stops;
};
LineMetricsNative MeasureLineNative(std::wstring_view text, const CFontNative& font);

// GDI+ drawing into premultiplied pixels that the caller owns and keeps
// alive: coordinates are logical, `scale` device pixels each.
class CCanvasNative {
 public:
  CCanvasNative(unsigned char* pixels, int width, int height, int stride, int scale);
  ~CCanvasNative();
  CCanvasNative(const CCanvasNative&) = delete;
  CCanvasNative& operator=(const CCanvasNative&) = delete;

  // Source pixels of `width` x `height` device pixels, scaled bilinearly
  // into the rectangle, their edges repeated outward, blended over.
  void DrawImage(const unsigned char* pixels, int width, int height, int stride, float x, float y, float w, float h);
  void DrawString(std::wstring_view text, const CFontNative& font, const TextLayoutNative& layout, std::uint32_t argb);
  void FillRectangle(float x, float y, float w, float h, std::uint32_t argb);
  void SetClip(float x, float y, float w, float h);
  void ResetClip();
  void DrawRoundedRectangle(float x, float y, float w, float h, float radius, std::uint32_t argb, float lineWidth);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace quellor
