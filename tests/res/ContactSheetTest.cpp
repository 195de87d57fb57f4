// Writes a contact sheet of the whole skin to the build directory: every
// image and every icon size on a checkerboard. It is for looking at; the
// test only checks that the sheet could be written. The windows composed
// from these images are the gallery's (tools/gallery).

#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "tests/res/SkinTable.h"
#include "ui/ResourceImages.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace quellor {
namespace {

void DrawLabel(cairo_t* cr, double x, double y, const std::string& label, double grey) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans");
  pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, label.c_str(), -1);
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
}

void DrawImage(cairo_t* cr, const CImage& image, double x, double y, double width, double height) {
  if (image.IsEmpty()) return;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, width / image.GetWidth(), height / image.GetHeight());
  cairo_set_source_surface(cr, image.Surface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void DrawChecker(cairo_t* cr, double x, double y, double width, double height) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  constexpr int kSquare = 8;
  for (int row = 0; row * kSquare < height; ++row) {
    for (int column = 0; column * kSquare < width; ++column) {
      const double shade = (row + column) % 2 == 0 ? 0.80 : 0.95;
      cairo_set_source_rgb(cr, shade, shade, shade);
      cairo_rectangle(cr, x + column * kSquare, y + row * kSquare, kSquare, kSquare);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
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

  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetWidth, sheetHeight);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.55, 0.57, 0.60);
  cairo_paint(cr);

  for (const Cell& cell : cells) {
    DrawLabel(cr, cell.x, cell.y - kLabel,
              std::to_string(cell.image.id) + "  " + std::to_string(cell.image.width) + "×" +
                  std::to_string(cell.image.height),
              1.0);
    DrawChecker(cr, cell.x, cell.y, cell.image.width, cell.image.height);
    const CImage image = LoadImageFromResource(cell.image.id);
    DrawImage(cr, image, cell.x, cell.y, image.GetWidth(), image.GetHeight());
  }
  for (const IconPng& icon : FindIconGroup(IDR_MAINFRAME)) {
    DrawLabel(cr, iconX, iconY - kLabel, "icon " + std::to_string(icon.size), 1.0);
    DrawChecker(cr, iconX, iconY, icon.size, icon.size);
    const CImage image = CImage::FromPng(icon.png);
    DrawImage(cr, image, iconX, iconY, icon.size, icon.size);
    iconX += std::max(icon.size, 56) + kMargin;
  }

  const cairo_status_t drawing = cairo_status(cr);
  cairo_destroy(cr);
  ASSERT_EQ(drawing, CAIRO_STATUS_SUCCESS) << cairo_status_to_string(drawing);
  const std::string path = std::string(QUELLOR_BINARY_DIR) + "/res-contact-sheet.png";
  const cairo_status_t status = cairo_surface_write_to_png(sheet, path.c_str());
  cairo_surface_destroy(sheet);
  ASSERT_EQ(status, CAIRO_STATUS_SUCCESS) << cairo_status_to_string(status);
  std::cout << "Contact sheet of the skin: " << path << std::endl;
}

}  // namespace
}  // namespace quellor
