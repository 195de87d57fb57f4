#include "platform/DialogUnits.h"

#include <gtest/gtest.h>

namespace quellor {
namespace {

struct MulDivRow {
  int number, numerator, denominator, expected;
};

TEST(MulDiv, RoundsHalfAwayFromZero) {
  const MulDivRow rows[] = {
      {175, 6, 4, 263}, {254, 13, 8, 413}, {1, 6, 4, 2},       {3, 13, 8, 5}, {-175, 6, 4, -263},
      {-1, 6, 4, -2},   {0, 6, 4, 0},      {175, -6, 4, -263}, {7, 1, 0, -1},
  };
  for (const MulDivRow& row : rows) {
    EXPECT_EQ(MulDiv(row.number, row.numerator, row.denominator), row.expected)
        << row.number << " * " << row.numerator << " / " << row.denominator;
  }
  // The product is formed in 64 bits.
  EXPECT_EQ(MulDiv(1 << 30, 4, 8), 1 << 29);
}

struct DluRow {
  int x, y, cx, cy;
  CRect pixels;
};

TEST(DialogUnits, FixedTemplateFontRule) {
  const DluRow rows[] = {
      {175, 254, 50, 14, CRect(263, 413, 338, 436)},  // the submit button's place
      {422, 16, 38, 14, CRect(633, 26, 690, 49)},
      {192, 104, 200, 8, CRect(288, 169, 588, 182)},
      {0, 0, 0, 0, CRect(0, 0, 0, 0)},
      {1, 1, 1, 1, CRect(2, 2, 4, 4)},
  };
  for (const DluRow& row : rows) {
    EXPECT_EQ(DialogUnitsToPixels(row.x, row.y, row.cx, row.cy), row.pixels) << row.x << "," << row.y;
  }
  EXPECT_EQ(DialogUnitsToPixelsX(467), 701);
  EXPECT_EQ(DialogUnitsToPixelsY(318), 517);
}

}  // namespace
}  // namespace quellor
