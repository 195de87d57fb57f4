#include "PixelHelpers.h"
#include "ui/Graphics.h"

#include <gtest/gtest.h>

namespace quellor::test {
namespace {

CStringFormat Centred() {
  CStringFormat format;
  format.SetAlignment(StringAlignmentCenter);
  format.SetLineAlignment(StringAlignmentCenter);
  return format;
}

TEST(Font, PointsAreNinetySixthsOfAnInchAtSeventyTwoPerInch) {
  EXPECT_FLOAT_EQ(CFont("Arial", 12, UnitPoint).GetPixelSize(), 16.0f);
  EXPECT_FLOAT_EQ(CFont("Arial", 14, UnitPixel).GetPixelSize(), 14.0f);
  CImage points = CImage::Create(60, 30);
  CImage pixels = CImage::Create(60, 30);
  CGraphics(points).DrawString("Hg", CFont("Arial", 12, UnitPoint), PointF{2, 2}, CSolidBrush());
  CGraphics(pixels).DrawString("Hg", CFont("Arial", 16, UnitPixel), PointF{2, 2}, CSolidBrush());
  EXPECT_TRUE(SamePixels(points, pixels));
}

TEST(TextDrawing, ChineseTextDrawsWithTheCjkFace) {
  CImage drawn = CImage::Create(120, 30);
  CImage reference = CImage::Create(120, 30);
  CGraphics(drawn).DrawString("赛扬处理器", CFont("微软雅黑", 14, UnitPixel), PointF{0, 0}, CSolidBrush(0xFF000000));
  CGraphics(reference).DrawString("赛扬处理器", CFont("WenQuanYi Micro Hei", 14, UnitPixel), PointF{0, 0},
                                  CSolidBrush(0xFF000000));
  const InkBox ink = FindInk(drawn);
  ASSERT_FALSE(ink.Empty());
  // Five square glyphs of 14 pixels run about 70 pixels wide.
  EXPECT_NEAR(ink.right - ink.left, 68, 6);
  EXPECT_LE(ink.bottom - ink.top, 15);
  EXPECT_TRUE(SamePixels(drawn, reference));
}

TEST(TextDrawing, CentredInItsRectangle) {
  CImage canvas = CImage::Create(200, 40);
  const CStringFormat format = Centred();
  CGraphics(canvas).DrawString("13800138000", CFont("Arial", 14, UnitPixel), RectF{0, 0, 200, 40}, &format,
                               CSolidBrush(0xFFFFFFFF));
  const InkBox ink = FindInk(canvas);
  ASSERT_FALSE(ink.Empty());
  EXPECT_NEAR(ink.CenterX(), 100, 2);
  EXPECT_NEAR(ink.CenterY(), 20, 3);
}

TEST(TextDrawing, FromAPointNeitherWrapsNorClips) {
  CImage canvas = CImage::Create(100, 60);
  const CFont font("微软雅黑", 12, UnitPixel);
  CGraphics(canvas).DrawString("请输入您的手机号码后再提交", font, PointF{60, 2}, CSolidBrush(0xFFC80000));
  const InkBox one = FindInk(canvas);
  EXPECT_GE(one.right, 99) << "runs on to the canvas edge";
  EXPECT_LE(one.bottom, 16) << "on one line";

  CImage twoLines = CImage::Create(100, 60);
  CGraphics(twoLines).DrawString("第一行\n第二行", font, PointF{0, 0}, CSolidBrush(0xFF000000));
  EXPECT_GT(FindInk(twoLines).bottom, 20) << "a line break goes down a line";
}

TEST(TextDrawing, BrushColourAndAlpha) {
  for (const std::uint32_t color : {0xFFC80000u, 0x80FFFFFFu}) {
    CImage canvas = CImage::Create(60, 30);
    CGraphics(canvas).DrawString("中", CFont("微软雅黑", 24, UnitPixel), PointF{0, 0}, CSolidBrush(color));
    std::uint32_t strongest = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 60; ++x) {
        if (Alpha(canvas.GetPixel(x, y)) > Alpha(strongest)) strongest = canvas.GetPixel(x, y);
      }
    }
    EXPECT_EQ(Alpha(strongest), Alpha(color)) << std::hex << color;
    EXPECT_EQ(Red(strongest), Red(color) * Alpha(color) / 255) << std::hex << color;
    EXPECT_EQ(Green(strongest), Green(color) * Alpha(color) / 255) << std::hex << color;
  }
}

TEST(TextDrawing, LayoutRectangleClipsAndEmptyTextDrawsNothing) {
  CImage canvas = CImage::Create(100, 40);
  const CStringFormat format = Centred();
  CGraphics graphics(canvas);
  graphics.DrawString("WWWWWWWWWWWWWWWW", CFont("Arial", 14, UnitPixel), RectF{30, 10, 40, 20}, &format, CSolidBrush());
  const InkBox ink = FindInk(canvas, 1);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.left, 30);
  EXPECT_LE(ink.right, 69);
  EXPECT_GE(ink.top, 10);
  EXPECT_LE(ink.bottom, 29);

  CImage blank = CImage::Create(20, 20);
  CGraphics(blank).DrawString("", CFont("Arial", 14, UnitPixel), PointF{0, 0}, CSolidBrush());
  EXPECT_TRUE(FindInk(blank, 1).Empty());
}

TEST(TextMeasure, CaretStopsFollowTheCharactersOfTheUtf8Text) {
  const CFont font("微软雅黑", 14, UnitPixel);
  // One-, three- and four-byte characters: every byte inside a character
  // has the stop of the character's start.
  const std::string text = "a赛\U0001F600b";
  const TextLineMetrics metrics = MeasureTextLine(text, font);
  ASSERT_EQ(metrics.caretStops.size(), text.size() + 1);
  EXPECT_EQ(metrics.caretStops.front(), 0.0f);
  EXPECT_FLOAT_EQ(metrics.caretStops.back(), metrics.width);
  for (std::size_t i = 1; i < text.size(); ++i) {
    const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    if (continuation)
      EXPECT_EQ(metrics.caretStops[i], metrics.caretStops[i - 1]) << i;
    else
      EXPECT_GT(metrics.caretStops[i], metrics.caretStops[i - 1]) << i;
  }
  EXPECT_GT(metrics.height, 14.0f);
  EXPECT_LT(metrics.height, 28.0f);
}

TEST(TextMeasure, AMeasuredLineIsAsWideAsItsDrawing) {
  const CFont font("微软雅黑", 14, UnitPixel);
  const std::string text = "player@example.com 赛扬";
  const TextLineMetrics metrics = MeasureTextLine(text, font);
  CImage canvas = CImage::Create(300, 30);
  CGraphics(canvas).DrawString(text, font, PointF{10, 5}, CSolidBrush());
  const InkBox ink = FindInk(canvas);
  ASSERT_FALSE(ink.Empty());
  // Glyphs sit inside their advances, within a pixel or two of bearing.
  EXPECT_NEAR(ink.left, 10, 2);
  EXPECT_NEAR(ink.right, 10 + metrics.width, 3);
}

}  // namespace
}  // namespace quellor::test
