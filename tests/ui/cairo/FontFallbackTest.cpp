#include "ui/Font.h"

#include <gtest/gtest.h>

// The cairo layer's font lists: fontconfig would pick any face for a family
// it lacks, so each family of the kit names the Debian faces to use.
namespace quellor::test {
namespace {

TEST(Font, FamiliesResolveThroughTheFallbackList) {
  struct Row {
    const char* family;
    const char* list;
  };
  const Row rows[] = {
      {"微软雅黑", "WenQuanYi Micro Hei,Noto Sans CJK SC,sans-serif"},
      {"Arial", "Liberation Sans,Arial,sans-serif"},
      {"DejaVu Serif", "DejaVu Serif,sans-serif"},
      {"", "sans-serif"},
  };
  for (const Row& row : rows) EXPECT_EQ(CFont::FamilyListFor(row.family), row.list) << row.family;
}

TEST(Font, FacesChosenForTheKitsFamilies) {
  EXPECT_EQ(CFont("微软雅黑", 14, UnitPixel).FaceFor("赛扬处理器"), "WenQuanYi Micro Hei");
  EXPECT_EQ(CFont("Arial", 12, UnitPoint).FaceFor("Quellor"), "Liberation Sans");
  EXPECT_FALSE(CFont("No Such Family 9f3", 12, UnitPoint).FaceFor("Quellor").empty());
}

}  // namespace
}  // namespace quellor::test
