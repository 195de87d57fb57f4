/*
 * Builds images from PNG bytes, copied pixels, borrowed constant pixels and blank surfaces, then
 * checks their size, colours and ownership of memory. Bad input is expected to give an empty
 * image, so the tests look at IsEmpty rather than for an error. Drawing is checked by pointing
 * CGraphics at a small image and reading pixels back from it. The double-size tests follow a
 * second PNG from SetDoubleSizePng through decoding ahead to PixelsForScale or
 * TakeDoubleSizeAhead, where the order of calls decides the result.
 */
#include "PixelHelpers.h"
#include "ui/Font.h"
#include "ui/Graphics.h"
#include "ui/SolidBrush.h"

#include <iterator>
#include <vector>

#include <gtest/gtest.h>

namespace quellor::test {
namespace {

// Both sizes must be positive: Create gives an empty image otherwise, and the pixel pointer is
// dereferenced here without a check. Filling goes through Row for each y, so nothing is assumed
// about how one row follows another in memory.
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
  // The damaged rows are cut from the valid PNG. Its first 8 bytes are just the PNG signature.
  // Dropping the last 20 removes the 12-byte end chunk and 8 bytes of the chunk before it, so the
  // header still reads well and the failure comes later.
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
    // Both DrawImage overloads get the empty image, and the canvas must keep its fill colour.
    CImage canvas = Canvas(4, 4, 0xFF102030);
    CGraphics graphics(canvas);
    graphics.DrawImage(image, 0, 0, 4, 4);
    graphics.DrawImage(image, RectF{0, 0, 4, 4});
    EXPECT_EQ(canvas.GetPixel(1, 1), 0xFF102030u) << row.name;
  }
}

TEST(Image, PngKeepsItsSizeAndAlpha) {
  // Pixels are listed row by row, so (2, 0) is the third word and the second row starts at the
  // fourth.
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
  // A 3 by 2 image needs 3 * 2 * 4 = 24 bytes, so 20 are too few. The 2 by 2 image below needs 16,
  // and the 8 left over are refused as well.
  EXPECT_TRUE(CImage::FromPixels(3, 2, bytes.first(20)).IsEmpty());
  EXPECT_TRUE(CImage::FromPixels(2, 2, bytes).IsEmpty());
  EXPECT_TRUE(CImage::FromPixels(0, 0, {}).IsEmpty());
  // The product of -3 and -2 is 6, which matches the 24 bytes, so a check of the byte count alone
  // would let this through.
  EXPECT_TRUE(CImage::FromPixels(-3, -2, bytes).IsEmpty());
}

// Pixels in read-only memory, as the embedded skin is: a write through the
// image would end the test.
alignas(16) const std::uint32_t kConstWords[] = {0xFF0000FF, 0, 0x80000080, 0, 0, 0xFFFFFFFF, 0x40404040, 0};

TEST(Image, ConstPixelsAreDrawnInPlaceAsTheCopyIs) {
  // Six of the eight words make up the image; the last two lie beyond it.
  const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(kConstWords), 6 * 4);
  const CImage lent = CImage::FromConstPixels(3, 2, bytes);
  const CImage copied = CImage::FromPixels(3, 2, bytes);
  ASSERT_FALSE(lent.IsEmpty());
  EXPECT_TRUE(lent.IsReadOnly());
  EXPECT_FALSE(copied.IsReadOnly());
  EXPECT_EQ(lent.Pixels()->Data(), bytes.data()) << "no copy";
  EXPECT_EQ(const_cast<CImage&>(lent).MutablePixels(), nullptr) << "never handed out for writing";
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(lent.GetPixel(x, y), copied.GetPixel(x, y)) << x << "," << y;
  }
  // Drawn into a composition, scaled and blended, both give the same pixels.
  const auto compose = [](const CImage& image) {
    CImage canvas = Canvas(9, 6, 0xFF204060);
    CGraphics graphics(canvas);
    // The rectangle runs from 0.5 to 7.5 across and 0.5 to 5.5 down, so its edges fall in the
    // middle of pixels and 3 by 2 is stretched to 7 by 5. Sampling and edge blending thus both
    // take part in the comparison.
    graphics.DrawImage(image, RectF{0.5f, 0.5f, 7.0f, 5.0f});
    return canvas;
  };
  const CImage fromLent = compose(lent);
  const CImage fromCopy = compose(copied);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 9; ++x) EXPECT_EQ(fromLent.GetPixel(x, y), fromCopy.GetPixel(x, y)) << x << "," << y;
  }
}

TEST(Image, ConstPixelsAreNeverDrawnInto) {
  // The snapshot takes in the two words after the image too, so a write past its end would also
  // show.
  const std::vector<std::uint32_t> before(std::begin(kConstWords), std::end(kConstWords));
  const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(kConstWords), 6 * 4);
  CImage lent = CImage::FromConstPixels(3, 2, bytes);
  const CImage opaque = Canvas(3, 2, 0xFF112233);
  {
    // The graphics object ends with this block, so whatever it does on destruction is done before
    // the words are compared.
    CGraphics graphics(lent);
    graphics.DrawImage(opaque, 0, 0, 3, 2);
    graphics.DrawString("x", CFont("Arial", 9), RectF{0, 0, 3, 2}, nullptr, CSolidBrush(0xFFFFFFFF));
  }
  EXPECT_EQ(std::vector<std::uint32_t>(std::begin(kConstWords), std::end(kConstWords)), before);
  EXPECT_EQ(lent.GetPixel(0, 0), 0xFF0000FFu);
  // A move keeps it read-only.
  CImage moved = std::move(lent);
  EXPECT_TRUE(moved.IsReadOnly());
  // The read-only mark leaves with the pixels; the moved-from image no longer carries it.
  EXPECT_FALSE(lent.IsReadOnly());
}

TEST(Image, ConstPixelsOfTheWrongSizeOrAlignmentGiveNothing) {
  const auto* base = reinterpret_cast<const unsigned char*>(kConstWords);
  struct Row {
    const char* name;
    int width;
    int height;
    std::span<const unsigned char> bytes;
  };
  // With 4 bytes a pixel, 3 by 2 takes exactly 24 bytes and 2 by 2 takes 16. The last row has the
  // right length but starts one byte after a 16-byte boundary, so only its alignment is wrong. It
  // ends at byte 25 of the array's 32, still inside it.
  const Row rows[] = {
      {"short", 3, 2, {base, 20}},
      {"long", 2, 2, {base, 24}},
      {"no size", 0, 0, {}},
      {"negative", -3, -2, {base, 24}},
      {"not on a word", 3, 2, {base + 1, 24}},
  };
  for (const Row& row : rows) {
    EXPECT_TRUE(CImage::FromConstPixels(row.width, row.height, row.bytes).IsEmpty()) << row.name;
  }
}

// The double-size rendering decoded on a thread ahead of the first draw is
// the one a draw would have decoded; an image without one keeps its own.
TEST(Image, DoubleSizeDecodedAheadIsTheOneDrawn) {
  const std::vector<unsigned char> single = EncodePng(1, 1, {0xFF0000FF});
  const std::vector<unsigned char> twice = EncodePng(2, 2, {0xFF00FF00, 0xFFFF0000, 0x80000080, 0xFFFFFFFF});
  CImage lazy = CImage::FromPng(single);
  lazy.SetDoubleSizePng(twice);
  CImage ahead = CImage::FromPng(single);
  ahead.SetDoubleSizePng(twice);
  ahead.DecodeDoubleSizeAhead();
  ahead.DecodeDoubleSizeAhead();  // once is enough
  // Moved while it decodes, as a dialog's member is not, but may be.
  const CImage moved = std::move(ahead);
  // The cast gives both pointers one type, which the braced list needs to be deduced.
  for (const CImage* image : {static_cast<const CImage*>(&lazy), &moved}) {
    const CPixelBuffer* pixels = image->PixelsForScale(2);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->Width(), 2);
    EXPECT_EQ(pixels->Pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(pixels->Pixel(1, 0), 0xFFFF0000u);
    // At scale 1 the same buffer as Pixels comes back, even though a double-size one exists.
    EXPECT_EQ(image->PixelsForScale(1), image->Pixels());
  }
  CImage without = CImage::FromPng(single);
  without.DecodeDoubleSizeAhead();
  EXPECT_EQ(without.PixelsForScale(2), without.Pixels());
}

// A window's first composition at double scale starts as the rendering
// taken from its background: its own pixels, which the background no longer
// shares, so drawing into them leaves the background's next double-size
// draw as it was.
TEST(Image, DoubleSizeTakenAheadIsAnImageOfItsOwn) {
  const std::vector<unsigned char> single = EncodePng(1, 1, {0xFF0000FF});
  const std::vector<unsigned char> twice = EncodePng(2, 2, {0xFF00FF00, 0xFFFF0000, 0x80000080, 0xFFFFFFFF});
  CImage background = CImage::FromPng(single);
  background.SetDoubleSizePng(twice);
  // Setting the PNG is not enough: taking does not decode by itself, so DecodeDoubleSizeAhead has
  // to come first.
  EXPECT_TRUE(background.TakeDoubleSizeAhead().IsEmpty()) << "nothing decoded ahead";
  background.DecodeDoubleSizeAhead();
  CImage taken = background.TakeDoubleSizeAhead();
  ASSERT_FALSE(taken.IsEmpty());
  EXPECT_FALSE(taken.IsReadOnly());
  EXPECT_EQ(taken.GetScale(), 2);
  // Width is counted in units of the scale, while GetPixel addresses real pixels: the image is 1
  // wide, yet (1, 1) is the last of its 2 by 2 pixels.
  EXPECT_EQ(taken.GetWidth(), 1);
  EXPECT_EQ(taken.GetPixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(taken.GetPixel(1, 1), 0xFFFFFFFFu);
  {
    CGraphics graphics(taken);
    // The 1 by 1 rectangle is in the same units as GetWidth, so it names the whole image.
    graphics.DrawImage(Canvas(2, 2, 0xFF112233), 0, 0, 1, 1);
  }
  EXPECT_EQ(taken.GetPixel(0, 0), 0xFF112233u);
  EXPECT_TRUE(background.TakeDoubleSizeAhead().IsEmpty()) << "taken once";
  // After the take, the background must still supply a 2-wide buffer with the PNG's own first
  // colour, not the 0xFF112233 just drawn.
  const CPixelBuffer* again = background.PixelsForScale(2);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->Width(), 2);
  EXPECT_EQ(again->Pixel(0, 0), 0xFF00FF00u);

  // A rendering of the wrong size is neither handed over nor drawn.
  // The bytes outlive the image, as the embedded skin's do.
  const std::vector<unsigned char> thrice = EncodePng(3, 3, std::vector<std::uint32_t>(9, 0xFF00FF00));
  // A 1 by 1 image at scale 2 calls for 2 by 2 pixels, so the 3 by 3 PNG does not fit and
  // PixelsForScale falls back to the single-size buffer.
  CImage odd = CImage::FromPng(single);
  odd.SetDoubleSizePng(thrice);
  odd.DecodeDoubleSizeAhead();
  EXPECT_TRUE(odd.TakeDoubleSizeAhead().IsEmpty());
  EXPECT_EQ(odd.PixelsForScale(2), odd.Pixels());
}

TEST(Image, CreateGivesATransparentSurfaceOrNothing) {
  CImage image = CImage::Create(715, 509);
  EXPECT_EQ(image.GetWidth(), 715);
  // (714, 508) is the last pixel of a 715 by 509 surface.
  EXPECT_EQ(image.GetPixel(714, 508), 0u);
  EXPECT_TRUE(CImage::Create(0, 10).IsEmpty());
  EXPECT_TRUE(CImage::Create(-1, -1).IsEmpty());
}

TEST(Graphics, ImageScaledIntoIntegerRectangle) {
  CImage image = CImage::FromPng(EncodePng(2, 1, {0xFFFF0000, 0xFF0000FF}));
  CImage canvas = CImage::Create(8, 4);
  CGraphics graphics(canvas);
  // Without smoothing, the outermost columns should hold the two source colours unmixed after the
  // stretch from 2 to 8 pixels. Row 2 is the first one below the rectangle, which is 2 high.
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
  // The rectangle covers pixels 1 and 2 in both directions, so (0, 0) and (3, 3) lie just outside
  // it and stay white.
  graphics.DrawImage(image, RectF{1.0f, 1.0f, 2.0f, 2.0f});
  EXPECT_EQ(canvas.GetPixel(0, 0), 0xFFFFFFFFu);
  const std::uint32_t blended = canvas.GetPixel(1, 1);
  EXPECT_EQ(Alpha(blended), 0xFFu);
  // Black at alpha 128 leaves 255 - 128 = 127 of the white, and the tolerance of 1 allows for
  // rounding. Alpha adds up to 128 + 127 = 255, so the canvas stays opaque.
  EXPECT_NEAR(static_cast<int>(Red(blended)), 127, 1);
  EXPECT_EQ(canvas.GetPixel(3, 3), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace quellor::test
