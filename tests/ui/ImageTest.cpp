#include "PixelHelpers.h"
#include "ui/Graphics.h"

#include <gtest/gtest.h>

namespace quellor::test {
namespace {

CImage Canvas(int width, int height, std::uint32_t fill) {
  CImage canvas = CImage::Create(width, height);
  CPixelBuffer& pixels = *canvas.MutablePixels();
  for (int y = 0; y < pixels.Height(); ++y) std::fill(pixels.Row(y), pixels.Row(y) + pixels.Width(), fill);
  return canvas;
}

TEST(Image, UndecodableBytesGiveAnEmptyImageThatDrawsNothing) {
  const std::vector<unsigned char> valid = EncodePng(2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80000080});
  struct Row {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  const Row rows[] = {
      {"no bytes", {}},
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
      {"signature only", std::vector<unsigned char>(valid.begin(), valid.begin() + 8)},
      {"truncated", std::vector<unsigned char>(valid.begin(), valid.end() - 20)},
  };
  for (const Row& row : rows) {
    CImage image = CImage::FromPng(row.bytes);
    EXPECT_TRUE(image.IsEmpty()) << row.name;
    EXPECT_EQ(image.GetWidth(), 0) << row.name;
    EXPECT_EQ(image.GetHeight(), 0) << row.name;
    CImage canvas = Canvas(4, 4, 0xFF102030);
    CGraphics graphics(canvas);
    graphics.DrawImage(image, 0, 0, 4, 4);
    graphics.DrawImage(image, RectF{0, 0, 4, 4});
    EXPECT_EQ(canvas.GetPixel(1, 1), 0xFF102030u) << row.name;
  }
}

TEST(Image, PngKeepsItsSizeAndAlpha) {
  CImage image = CImage::FromPng(EncodePng(3, 2, {0xFF0000FF, 0, 0x80000080, 0, 0, 0xFFFFFFFF}));
  EXPECT_EQ(image.GetWidth(), 3);
  EXPECT_EQ(image.GetHeight(), 2);
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(image.GetPixel(1, 0), 0u);
  EXPECT_EQ(image.GetPixel(2, 0), 0x80000080u);
  EXPECT_EQ(image.GetPixel(5, 5), 0u) << "outside reads as transparent";
}

TEST(Image, PixelsAreCopiedOnlyWhenTheyFillTheSize) {
  const std::uint32_t words[] = {0xFF0000FF, 0, 0x80000080, 0, 0, 0xFFFFFFFF};
  const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(words), sizeof words);
  CImage image = CImage::FromPixels(3, 2, bytes);
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(image.GetPixel(2, 0), 0x80000080u);
  EXPECT_EQ(image.GetPixel(2, 1), 0xFFFFFFFFu);
  EXPECT_NE(image.Pixels()->Data(), bytes.data()) << "a copy, free to draw into";
  EXPECT_TRUE(CImage::FromPixels(3, 2, bytes.first(20)).IsEmpty());
  EXPECT_TRUE(CImage::FromPixels(2, 2, bytes).IsEmpty());
  EXPECT_TRUE(CImage::FromPixels(0, 0, {}).IsEmpty());
  EXPECT_TRUE(CImage::FromPixels(-3, -2, bytes).IsEmpty());
}

TEST(Image, CreateGivesATransparentSurfaceOrNothing) {
  CImage image = CImage::Create(715, 509);
  EXPECT_EQ(image.GetWidth(), 715);
  EXPECT_EQ(image.GetPixel(714, 508), 0u);
  EXPECT_TRUE(CImage::Create(0, 10).IsEmpty());
  EXPECT_TRUE(CImage::Create(-1, -1).IsEmpty());
}

TEST(Graphics, ImageScaledIntoIntegerRectangle) {
  CImage image = CImage::FromPng(EncodePng(2, 1, {0xFFFF0000, 0xFF0000FF}));
  CImage canvas = CImage::Create(8, 4);
  CGraphics graphics(canvas);
  graphics.SetSmoothingMode(SmoothingModeNone);
  graphics.DrawImage(image, 0, 0, 8, 2);
  EXPECT_EQ(canvas.GetPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(canvas.GetPixel(7, 1), 0xFF0000FFu);
  EXPECT_EQ(canvas.GetPixel(0, 2), 0u) << "nothing below the rectangle";
}

TEST(Graphics, ImageDrawnIntoFloatingRectangleBlendsOver) {
  CImage image = CImage::FromPng(EncodePng(1, 1, {0x80000000}));  // half-transparent black
  CImage canvas = Canvas(4, 4, 0xFFFFFFFF);
  CGraphics graphics(canvas);
  graphics.DrawImage(image, RectF{1.0f, 1.0f, 2.0f, 2.0f});
  EXPECT_EQ(canvas.GetPixel(0, 0), 0xFFFFFFFFu);
  const std::uint32_t blended = canvas.GetPixel(1, 1);
  EXPECT_EQ(Alpha(blended), 0xFFu);
  EXPECT_NEAR(static_cast<int>(Red(blended)), 127, 1);
  EXPECT_EQ(canvas.GetPixel(3, 3), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace quellor::test
