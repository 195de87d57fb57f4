// Writes a contact sheet of the whole skin to the build directory: every
// image and every icon size on a checkerboard. It is for looking at; the
// test only checks that the sheet could be written. The windows composed
// from these images are the gallery's (tools/gallery).

#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "tests/res/SkinTable.h"
#include "ui/Graphics.h"
#include "ui/PngEncoder.h"
#include "ui/ResourceImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace quellor {
namespace {

void DrawChecker(CGraphics& graphics, float x, float y, float width, float height) {
  graphics.SetClip(RectF{x, y, width, height});
  constexpr int kSquare = 8;
  const CSolidBrush light(0xFFF2F2F2u);
  const CSolidBrush dark(0xFFCCCCCCu);
  for (int row = 0; row * kSquare < height; ++row) {
    for (int column = 0; column * kSquare < width; ++column) {
      graphics.FillRectangle((row + column) % 2 == 0 ? dark : light,
                             RectF{x + column * kSquare, y + row * kSquare, kSquare, kSquare});
    }
  }
  graphics.ResetClip();
}

TEST(ContactSheet, WritesEveryImageAndIcon) {
  constexpr int kMargin = 16;
  constexpr int kLabel = 18;
  constexpr int kSheetWidth = 2 * 715 + 3 * kMargin + 2 * 20;

  // Lay out the image grid first to know the sheet's height.
  struct Cell {
    test::SkinImage image;
    int x, y;
  };
  std::vector<Cell> cells;
  int cursorX = kMargin;
  int cursorY = kMargin + kLabel;
  int rowHeight = 0;
  for (const test::SkinImage& image : test::kSkinImages) {
    if (cursorX + image.width > kSheetWidth - kMargin) {
      cursorX = kMargin;
      cursorY += rowHeight + kMargin + kLabel;
      rowHeight = 0;
    }
    cells.push_back({image, cursorX, cursorY});
    cursorX += std::max(image.width, 96) + kMargin;
    rowHeight = std::max(rowHeight, image.height);
  }
  int iconX = kMargin;
  const int iconY = cursorY + rowHeight + kMargin + kLabel;
  const int sheetHeight = iconY + 256 + kMargin;

  CImage sheet = CImage::Create(kSheetWidth, sheetHeight);
  ASSERT_FALSE(sheet.IsEmpty());
  {
    CGraphics graphics(sheet);
    graphics.FillRectangle(CSolidBrush(0xFF8C9199u), RectF{0, 0, kSheetWidth, static_cast<float>(sheetHeight)});
    const CFont labelFont("sans-serif", 12, UnitPixel);
    const CSolidBrush white(0xFFFFFFFFu);
    auto label = [&](int x, int y, const std::string& text) {
      graphics.DrawString(text, labelFont, PointF{static_cast<float>(x), static_cast<float>(y)}, white);
    };
    for (const Cell& cell : cells) {
      label(cell.x, cell.y - kLabel,
            std::to_string(cell.image.id) + "  " + std::to_string(cell.image.width) + "×" +
                std::to_string(cell.image.height));
      DrawChecker(graphics, cell.x, cell.y, cell.image.width, cell.image.height);
      const CImage image = LoadImageFromResource(cell.image.id);
      graphics.DrawImage(image, cell.x, cell.y, image.GetWidth(), image.GetHeight());
    }
    for (const IconPng& icon : FindIconGroup(IDR_MAINFRAME)) {
      label(iconX, iconY - kLabel, "icon " + std::to_string(icon.size));
      DrawChecker(graphics, iconX, iconY, icon.size, icon.size);
      graphics.DrawImage(CImage::FromPng(icon.png), iconX, iconY, icon.size, icon.size);
      iconX += std::max(icon.size, 56) + kMargin;
    }
  }
  const std::vector<unsigned char> png = EncodePng(*sheet.Pixels());
  ASSERT_FALSE(png.empty());
  const std::string path = std::string(QUELLOR_BINARY_DIR) + "/res-contact-sheet.png";
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  file.close();
  ASSERT_TRUE(file) << path;
  std::cout << "Contact sheet of the skin: " << path << std::endl;
}

}  // namespace
}  // namespace quellor
