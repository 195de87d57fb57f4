#include "res/DialogTemplates.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "tests/res/SkinTable.h"
#include "ui/Graphics.h"
#include "ui/ResourceImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace quellor {
namespace {

using test::kIconSizes;
using test::kSkinImages;
using test::SkinImage;

// What the IHDR chunk (PNG standard, section 11.2.2) says about a file.
struct PngHeader {
  bool valid = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
};

std::uint32_t ReadBigEndian32(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

PngHeader ReadPngHeader(std::span<const unsigned char> png) {
  static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PngHeader header;
  if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0) return header;
  if (ReadBigEndian32(png.data() + 8) != 13 || std::memcmp(png.data() + 12, "IHDR", 4) != 0) return header;
  header.valid = true;
  header.width = ReadBigEndian32(png.data() + 16);
  header.height = ReadBigEndian32(png.data() + 20);
  header.bitDepth = png[24];
  header.colourType = png[25];
  return header;
}

constexpr int kColourTypeRgba = 6;

class SkinImageTest : public testing::TestWithParam<SkinImage> {};

TEST_P(SkinImageTest, IsAnEightBitRgbaPngOfItsSize) {
  const SkinImage expected = GetParam();
  const auto png = FindPngResource(expected.id);
  ASSERT_FALSE(png.empty());
  const PngHeader header = ReadPngHeader(png);
  ASSERT_TRUE(header.valid);
  EXPECT_EQ(header.width, static_cast<std::uint32_t>(expected.width));
  EXPECT_EQ(header.height, static_cast<std::uint32_t>(expected.height));
  EXPECT_EQ(header.bitDepth, 8);
  EXPECT_EQ(header.colourType, kColourTypeRgba);
}

TEST_P(SkinImageTest, DecodesToItsSize) {
  const SkinImage expected = GetParam();
  const CImage image = LoadImageFromResource(expected.id);
  EXPECT_EQ(image.GetWidth(), expected.width);
  EXPECT_EQ(image.GetHeight(), expected.height);
}

// The pixels the build decoded are those of decoding the embedded PNG now:
// a stale or differently decoded copy would change every composed window.
TEST_P(SkinImageTest, LoadsAsItsPngDecodes) {
  const SkinImage expected = GetParam();
  const CImage loaded = LoadImageFromResource(expected.id);
  const CImage decoded = CImage::FromPng(FindPngResource(expected.id));
  ASSERT_FALSE(decoded.IsEmpty());
  ASSERT_EQ(loaded.GetWidth(), decoded.GetWidth());
  ASSERT_EQ(loaded.GetHeight(), decoded.GetHeight());
  int differing = 0;
  for (int y = 0; y < decoded.GetHeight(); ++y) {
    for (int x = 0; x < decoded.GetWidth(); ++x) differing += loaded.GetPixel(x, y) != decoded.GetPixel(x, y);
  }
  EXPECT_EQ(differing, 0);
}

// The double-size rendering for double-scale displays: the same picture from
// the same vectors, so its 2 x 2 blocks average to about the 1x pixels.
TEST_P(SkinImageTest, HasADoubleSizeRenderingOfTheSamePicture) {
  const SkinImage expected = GetParam();
  const auto png = FindDoubleSizePngResource(expected.id);
  const PngHeader header = ReadPngHeader(png);
  ASSERT_TRUE(header.valid);
  EXPECT_EQ(header.width, static_cast<std::uint32_t>(2 * expected.width));
  EXPECT_EQ(header.height, static_cast<std::uint32_t>(2 * expected.height));
  EXPECT_EQ(header.bitDepth, 8);
  EXPECT_EQ(header.colourType, kColourTypeRgba);

  const CImage single = LoadImageFromResource(expected.id);
  ASSERT_TRUE(single.HasDoubleSize());
  const CPixelBuffer* doubled = single.PixelsForScale(2);
  ASSERT_EQ(doubled->Width(), 2 * expected.width);
  ASSERT_EQ(doubled->Height(), 2 * expected.height);
  EXPECT_EQ(doubled->Scale(), 2);
  EXPECT_EQ(single.PixelsForScale(1), single.Pixels());
  EXPECT_EQ(single.PixelsForScale(2), doubled) << "decoded once";

  const CImage decoded = CImage::FromPng(png);
  double difference = 0;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      for (int shift = 0; shift < 32; shift += 8) {
        int sum = 0;
        for (int d = 0; d < 4; ++d) sum += (decoded.GetPixel(2 * x + d % 2, 2 * y + d / 2) >> shift) & 0xFF;
        difference += std::abs(sum / 4.0 - ((single.GetPixel(x, y) >> shift) & 0xFF));
      }
    }
  }
  EXPECT_LT(difference / (4.0 * expected.width * expected.height), 3.0) << "mean difference per channel";
}

// The double-size pixels packed at build time are exactly those of its PNG
// decoded now, and are unpacked once.
TEST_P(SkinImageTest, DoubleSizeUnpacksAsItsPngDecodes) {
  const SkinImage expected = GetParam();
  const CImage single = LoadImageFromResource(expected.id);
  const CImage decoded = CImage::FromPng(FindDoubleSizePngResource(expected.id));
  ASSERT_FALSE(decoded.IsEmpty());
  const CPixelBuffer* unpacked = single.PixelsForScale(2);
  ASSERT_EQ(unpacked->Width(), decoded.GetWidth());
  ASSERT_EQ(unpacked->Height(), decoded.GetHeight());
  int differing = 0;
  for (int y = 0; y < decoded.GetHeight(); ++y) {
    for (int x = 0; x < decoded.GetWidth(); ++x) differing += unpacked->Pixel(x, y) != decoded.GetPixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  EXPECT_LT(FindDoubleSizePixels(expected.id).packed.size(), FindDoubleSizePngResource(expected.id).size())
      << "packed smaller than the PNG";
}

INSTANTIATE_TEST_SUITE_P(EveryId, SkinImageTest, testing::ValuesIn(kSkinImages),
                         [](const testing::TestParamInfo<SkinImage>& info) {
                           return "Id" + std::to_string(info.param.id);
                         });

// Packed pixels that do not unpack to the size they are given for (a frame
// of another image, a cut frame) are never drawn: the image keeps its own.
TEST(LoadImageFromResource, PackedPixelsOfTheWrongSizeAreNotUsed) {
  const PackedImagePixels packed = FindDoubleSizePixels(IDB_FAILURE_BACKGROUND);
  ASSERT_FALSE(packed.packed.empty());
  struct Row {
    const char* name;
    int width;
    int height;
    std::size_t bytes;
  };
  const Row rows[] = {
      {"one column more", packed.width + 1, packed.height, packed.packed.size()},
      {"one row less", packed.width, packed.height - 1, packed.packed.size()},
      {"cut short", packed.width, packed.height, packed.packed.size() / 2},
  };
  for (const Row& row : rows) {
    CImage image = LoadImageFromResource(IDB_FAILURE_BACKGROUND);
    image.SetDoubleSizePixels(row.width, row.height, packed.packed.first(row.bytes));
    EXPECT_EQ(image.PixelsForScale(2), image.Pixels()) << row.name;
  }
}

TEST(LoadImageFromResource, UnknownIdsGiveAnEmptyImage) {
  // 131 and 147 are ids of pictures nothing asks for; 0xFFFF is the largest id.
  for (unsigned id : {0u, 1u, 128u, 131u, 147u, 160u, 0xFFFFu}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(FindPngResource(id).empty());
    EXPECT_TRUE(FindDoubleSizePixels(id).packed.empty());
    const CImage image = LoadImageFromResource(id);
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
  }
}

TEST(LoadImageFromResource, OnlyTheLowSixteenBitsOfTheIdCount) {
  const CImage image = LoadImageFromResource(0x30000u + 133u);
  EXPECT_EQ(image.GetWidth(), 37);
  EXPECT_TRUE(LoadImageFromResource(0x10000u).IsEmpty());
}

TEST(LoadImageFromResource, EachCallYieldsAnIndependentImage) {
  CImage first = LoadImageFromResource(133);
  CImage second = LoadImageFromResource(133);
  ASSERT_FALSE(first.IsEmpty());
  ASSERT_NE(first.Pixels(), second.Pixels());

  // Painting over one must leave the other as decoded: the pixels both draw
  // from are the program's own, which the drawing layer never paints into.
  const std::size_t bytes = static_cast<std::size_t>(second.Pixels()->Stride()) * second.GetHeight();
  const std::string before(reinterpret_cast<const char*>(second.Pixels()->Data()), bytes);
  {
    CGraphics graphics(first);
    graphics.DrawImage(LoadImageFromResource(IDB_MAIN_BACKGROUND), 0, 0, first.GetWidth(), first.GetHeight());
  }
  const std::string after(reinterpret_cast<const char*>(second.Pixels()->Data()), bytes);
  EXPECT_EQ(before, after);
}

// Alpha (0..255) of one pixel of a premultiplied ARGB32 image.
int AlphaAt(const CImage& image, int x, int y) { return static_cast<int>(image.Pixels()->Pixel(x, y) >> 24); }

TEST(SkinLayout, BackgroundsFadeOutAtTheirEdges) {
  for (unsigned id : {IDB_MAIN_BACKGROUND, IDB_SUBMIT_BACKGROUND, IDB_SUCCESS_BACKGROUND, IDB_FAILURE_BACKGROUND,
                      IDB_UNREACHABLE_BACKGROUND}) {
    SCOPED_TRACE(id);
    const CImage background = LoadImageFromResource(id);
    const int right = background.GetWidth() - 1;
    const int bottom = background.GetHeight() - 1;
    for (auto [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}}) {
      EXPECT_EQ(AlphaAt(background, x, y), 0);
    }
    EXPECT_EQ(AlphaAt(background, right / 2, bottom / 2), 255);
    // Half-way across the edge the shadow is partly there.
    const int midEdge = AlphaAt(background, right / 2, bottom - 4);
    EXPECT_GT(midEdge, 0);
    EXPECT_LT(midEdge, 255);
  }
}

TEST(IconGroup, HoldsNineSquareRgbaSizes) {
  const std::vector<IconPng> group = FindIconGroup(IDR_MAINFRAME);
  ASSERT_EQ(group.size(), kIconSizes.size());
  for (std::size_t i = 0; i < group.size(); ++i) {
    SCOPED_TRACE(kIconSizes[i]);
    EXPECT_EQ(group[i].size, kIconSizes[i]);
    const PngHeader header = ReadPngHeader(group[i].png);
    ASSERT_TRUE(header.valid);
    EXPECT_EQ(header.width, static_cast<std::uint32_t>(kIconSizes[i]));
    EXPECT_EQ(header.height, static_cast<std::uint32_t>(kIconSizes[i]));
    EXPECT_EQ(header.bitDepth, 8);
    EXPECT_EQ(header.colourType, kColourTypeRgba);
    const CImage decoded = CImage::FromPng(group[i].png);
    EXPECT_EQ(decoded.GetWidth(), kIconSizes[i]);
    EXPECT_EQ(FindIconPng(IDR_MAINFRAME, kIconSizes[i]).data(), group[i].png.data());
  }
}

// The windows' icons are the build's decoding of the icon PNGs, pixel for
// pixel, at every size.
TEST(IconGroup, PixelsAreTheDecodedPngs) {
  const std::vector<IconPng> pngs = FindIconGroup(IDR_MAINFRAME);
  const std::vector<IconPixels> decoded = FindIconGroupPixels(IDR_MAINFRAME);
  ASSERT_EQ(decoded.size(), pngs.size());
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    SCOPED_TRACE(pngs[i].size);
    ASSERT_EQ(decoded[i].size, pngs[i].size);
    ASSERT_EQ(decoded[i].pixels.size(), static_cast<std::size_t>(pngs[i].size) * pngs[i].size * 4);
    const CImage reference = CImage::FromPng(pngs[i].png);
    const CPixelBuffer* pixels = reference.Pixels();
    ASSERT_NE(pixels, nullptr);
    for (int y = 0; y < pngs[i].size; ++y) {
      const auto* row = reinterpret_cast<const unsigned char*>(pixels->Row(y));
      const auto rowBytes = static_cast<std::size_t>(pngs[i].size) * 4;
      ASSERT_TRUE(std::equal(row, row + rowBytes, decoded[i].pixels.begin() + y * rowBytes)) << "row " << y;
    }
  }
  EXPECT_TRUE(FindIconGroupPixels(130).empty());
}

TEST(DialogTemplates, OnlyTheFourWindowsHaveOne) {
  for (int id : {IDD_BG_DIALOG, IDD_SUBMIT_DIALOG, IDD_SUBMIT_OK_DIALOG, IDD_SUBMIT_FAIL_DIALOG}) {
    ASSERT_NE(FindDialogTemplate(id), nullptr) << id;
    EXPECT_EQ(FindDialogTemplate(id)->id, id);
  }
  // 102, 142 and 176 are templates nothing opens; 130 is an image id.
  for (int id : {0, -1, 102, 128, 130, 142, 176, 65536 + IDD_BG_DIALOG}) {
    EXPECT_EQ(FindDialogTemplate(id), nullptr) << id;
  }
}

TEST(IconGroup, UnknownGroupsAndSizesAreEmpty) {
  EXPECT_TRUE(FindIconGroup(0).empty());
  EXPECT_TRUE(FindIconGroup(130).empty());
  EXPECT_TRUE(FindIconPng(128, 50).empty());
  EXPECT_TRUE(FindIconPng(129, 48).empty());
  EXPECT_FALSE(FindIconPng(0x10000u + 128u, 48).empty());
}

}  // namespace
}  // namespace quellor
