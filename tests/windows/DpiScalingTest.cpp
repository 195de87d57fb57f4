#include "platform/win32/DpiScaling.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quellor::test {
namespace {

TEST(DpiScalingTest, ScaleFactorIsTheDpisScaleRoundedUp) {
  const struct {
    int dpi;
    int scale;
  } cases[] = {{96, 1}, {0, 1}, {-5, 1}, {72, 1}, {97, 2}, {120, 2}, {144, 2}, {168, 2}, {192, 2}, {216, 3}, {288, 3}};
  for (const auto& each : cases) EXPECT_EQ(ScaleFactorForDpi(each.dpi), each.scale) << each.dpi;
}

TEST(DpiScalingTest, PositionsSurviveTheRoundTripAndPointsFallInTheirLogicalPixel) {
  const struct {
    int logical;
    int dpi;
    int device;
  } cases[] = {{100, 96, 100}, {100, 120, 125}, {1, 120, 1}, {3, 144, 5}, {-3, 144, -5}, {7, 168, 12}, {50, 192, 100}};
  for (const auto& each : cases) {
    EXPECT_EQ(DeviceFromLogical(each.logical, each.dpi), each.device) << each.logical << " at " << each.dpi;
    EXPECT_EQ(LogicalFromDevice(each.device, each.dpi), each.logical) << each.device << " at " << each.dpi;
  }
  for (const int dpi : {96, 120, 144, 168, 192, 240})
    for (int logical = -20; logical <= 400; ++logical)
      ASSERT_EQ(LogicalFromDevice(DeviceFromLogical(logical, dpi), dpi), logical) << logical << " at " << dpi;
  // At 150 % device pixels 0 and 1 lie in logical pixel 0, 2 in 1, 3 in 2.
  EXPECT_EQ(LogicalPointFromDevice(1, 144), 0);
  EXPECT_EQ(LogicalPointFromDevice(2, 144), 1);
  EXPECT_EQ(LogicalPointFromDevice(3, 144), 2);
  EXPECT_EQ(LogicalPointFromDevice(-1, 144), -1);
}

std::shared_ptr<CPixelBuffer> Filled(int width, int height, int scale, std::uint32_t (*pixel)(int x, int y)) {
  std::shared_ptr<CPixelBuffer> buffer = CPixelBuffer::Create(width, height, scale);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) buffer->Row(y)[x] = pixel(x, y);
  return buffer;
}

int Channel(std::uint32_t pixel, int channel) { return static_cast<int>((pixel >> (channel * 8)) & 0xFF); }

TEST(DpiScalingTest, AreaResampleKeepsFlatColoursAndMixesEdgesByCoverage) {
  // 4 device pixels to 3 (2x to 150 %): the flat halves stay exact, the
  // middle target pixel covers a third of each of the two middle sources.
  auto source = Filled(4, 2, 2, [](int x, int) -> std::uint32_t { return x < 2 ? 0xFFFF0000u : 0x80008000u; });
  auto target = ResampleArea(*source, 3, 1);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Width(), 3);
  EXPECT_EQ(target->Height(), 1);
  EXPECT_EQ(target->Scale(), 2);
  EXPECT_EQ(target->Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(target->Pixel(2, 0), 0x80008000u);
  const std::uint32_t middle = target->Pixel(1, 0);
  EXPECT_EQ(Channel(middle, 3), (255 + 128 + 1) / 2);
  EXPECT_EQ(Channel(middle, 2), 128);  // red: half of 255
  EXPECT_EQ(Channel(middle, 1), 64);   // green: half of 128
  EXPECT_EQ(Channel(middle, 0), 0);

  // The same size gives the same pixels; premultiplied colour never
  // exceeds alpha.
  auto noise = Filled(37, 23, 2, [](int x, int y) -> std::uint32_t {
    const std::uint32_t alpha = (x * 37 + y * 11) % 256;
    const std::uint32_t colour = alpha * ((x + y) % 3) / 2;
    return alpha << 24 | colour << 16 | (alpha - colour) << 8 | alpha / 3;
  });
  auto same = ResampleArea(*noise, 37, 23);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) ASSERT_EQ(same->Pixel(x, y), noise->Pixel(x, y)) << x << "," << y;
  for (const auto& [width, height] : {std::pair{28, 17}, std::pair{23, 14}, std::pair{19, 12}, std::pair{50, 31}}) {
    auto resized = ResampleArea(*noise, width, height);
    ASSERT_NE(resized, nullptr);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = resized->Pixel(x, y);
        for (int channel = 0; channel < 3; ++channel)
          ASSERT_LE(Channel(pixel, channel), Channel(pixel, 3)) << width << "x" << height << " at " << x << "," << y;
      }
  }
  EXPECT_EQ(ResampleArea(*noise, 0, 5), nullptr);
}

// A part of the resampling is that part of the whole one, and a change of
// the source changes no pixel outside the part ResampledPart names for it:
// what a push of part of a window at a fractional DPI relies on.
TEST(DpiScalingTest, APartResamplesAsThatPartOfTheWhole) {
  auto noise = Filled(60, 40, 2, [](int x, int y) -> std::uint32_t {
    const std::uint32_t alpha = 128 + (x * 37 + y * 11) % 128;
    return alpha << 24 | (alpha * (x % 5) / 4) << 16 | (alpha * (y % 3) / 2) << 8 | alpha / 2;
  });
  const struct {
    int width, height;  // of the result: 150 %, 125 %, 175 % of 30 x 20
    CRect changed;      // of the source
  } cases[] = {{45, 30, {10, 6, 12, 30}}, {38, 25, {0, 0, 3, 3}}, {53, 35, {57, 37, 60, 40}}, {45, 30, {31, 1, 32, 2}}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.width);
    auto before = ResampleArea(*noise, each.width, each.height);
    auto changed = CPixelBuffer::CopyOf(*noise);
    for (int y = each.changed.top; y < each.changed.bottom; ++y)
      for (int x = each.changed.left; x < each.changed.right; ++x) changed->Row(y)[x] = 0xFF00FF00u;
    auto after = ResampleArea(*changed, each.width, each.height);
    const CRect part = ResampledPart(each.changed, 60, 40, each.width, each.height);
    for (int y = 0; y < each.height; ++y)
      for (int x = 0; x < each.width; ++x)
        if (!part.PtInRect(CPoint(x, y))) ASSERT_EQ(after->Pixel(x, y), before->Pixel(x, y)) << x << "," << y;
    auto alone = ResampleAreaPart(*changed, each.width, each.height, part);
    ASSERT_NE(alone, nullptr);
    ASSERT_EQ(alone->Width(), part.Width());
    for (int y = part.top; y < part.bottom; ++y)
      for (int x = part.left; x < part.right; ++x)
        ASSERT_EQ(alone->Pixel(x - part.left, y - part.top), after->Pixel(x, y)) << x << "," << y;
  }
  EXPECT_EQ(ResampleAreaPart(*noise, 45, 30, CRect(40, 0, 46, 5)), nullptr) << "outside the result";
}

}  // namespace
}  // namespace quellor::test
