#include "tests/ui/PixelHelpers.h"
#include "ui/Font.h"
#include "ui/Graphics.h"

#include <gtest/gtest.h>

// The GDI+ layer's font lists: GDI+ makes no font of a family it cannot
// find, so each family names the faces to try after it, then the generic
// sans-serif family. The test prefix maps both names of Microsoft YaHei to
// WenQuanYi Micro Hei, as tools/test_windows.sh sets it up.
namespace quellor::test {
namespace {

TEST(Font, FamiliesResolveThroughTheFallbackList) {
  struct Row {
    const char* family;
    const char* list;
  };
  const Row rows[] = {
      {"微软雅黑", "微软雅黑,Microsoft YaHei,SimSun,sans-serif"},
      {"Microsoft YaHei", "Microsoft YaHei,SimSun,sans-serif"},
      {"Arial", "Arial,Liberation Sans,sans-serif"},
      {"DejaVu Serif", "DejaVu Serif,sans-serif"},
      {"", "sans-serif"},
  };
  for (const Row& row : rows) EXPECT_EQ(CFont::FamilyListFor(row.family), row.list) << row.family;
}

TEST(Font, AMissingFamilyFallsBackToTheGenericSansSerif) {
  const std::string fallback = CFont("No Such Family 9f3", 12, UnitPoint).FaceFor("Quellor");
  EXPECT_FALSE(fallback.empty());
  EXPECT_NE(fallback, "No Such Family 9f3");
  // The fallback draws: a font that GDI+ could not make would draw nothing.
  CImage canvas = CImage::Create(80, 30);
  CGraphics(canvas).DrawString("Quellor", CFont("No Such Family 9f3", 14, UnitPixel), PointF{2, 2}, CSolidBrush());
  EXPECT_FALSE(FindInk(canvas).Empty());
}

TEST(Font, TheChineseNameOfYaHeiFindsAFaceWithHanGlyphs) {
  EXPECT_FALSE(CFont("微软雅黑", 14, UnitPixel).FaceFor("赛扬处理器").empty());
  CImage yaHei = CImage::Create(120, 30);
  CImage generic = CImage::Create(120, 30);
  CGraphics(yaHei).DrawString("赛扬处理器", CFont("微软雅黑", 14, UnitPixel), PointF{0, 0}, CSolidBrush());
  CGraphics(generic).DrawString("赛扬处理器", CFont("No Such Family 9f3", 14, UnitPixel), PointF{0, 0}, CSolidBrush());
  // Five square glyphs of 14 pixels, not five boxes of a face without them.
  const InkBox ink = FindInk(yaHei);
  ASSERT_FALSE(ink.Empty());
  EXPECT_NEAR(ink.right - ink.left, 68, 6);
  EXPECT_FALSE(SamePixels(yaHei, generic));
}

}  // namespace
}  // namespace quellor::test
