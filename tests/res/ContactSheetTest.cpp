// Writes a contact sheet of the whole skin to the build directory: every
// image on a checkerboard, then every window as it is composed (background,
// controls at their places, sample texts in the dialogs' fonts) over a dark
// and a light desktop. It is for looking at; the test only checks that the
// sheet could be written.

#include "res/Resources.h"
#include "tests/res/SkinTable.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace quellor {
namespace {

using test::DluToPixelX;
using test::DluToPixelY;

struct Placed {
  unsigned image;
  int x, y;
  int width = 0, height = 0;  // stretch to this size; 0 keeps the image's own
};

struct SampleText {
  const char* text;
  int x, y, width, height;
  const char* family;
  int pixels;
  double red, green, blue;
  bool centred;
};

struct Window {
  const char* name;
  unsigned background;
  std::vector<Placed> controls;
  std::vector<SampleText> texts;
};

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

void DrawSampleText(cairo_t* cr, const SampleText& sample) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(sample.family);
  pango_font_description_set_absolute_size(font, sample.pixels * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, sample.text, -1);
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  double x = sample.x;
  double y = sample.y;
  if (sample.centred) {
    x += (sample.width - width) / 2.0;
    y += (sample.height - height) / 2.0;
  }
  cairo_set_source_rgb(cr, sample.red, sample.green, sample.blue);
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

void DrawWindow(cairo_t* cr, const Window& window, double x, double y) {
  const CImage background = LoadImageFromResource(window.background);
  DrawImage(cr, background, x, y, background.GetWidth(), background.GetHeight());
  for (const Placed& control : window.controls) {
    const CImage image = LoadImageFromResource(control.image);
    const double width = control.width != 0 ? control.width : image.GetWidth();
    const double height = control.height != 0 ? control.height : image.GetHeight();
    DrawImage(cr, image, x + control.x, y + control.y, width, height);
  }
  cairo_save(cr);
  cairo_translate(cr, x, y);
  for (const SampleText& sample : window.texts) DrawSampleText(cr, sample);
  cairo_restore(cr);
}

std::vector<Window> ComposedWindows() {
  const int submitX = DluToPixelX(175);
  const int submitY = DluToPixelY(254);
  const int closeX = DluToPixelX(422);
  const int closeY = DluToPixelY(16);
  auto line = [](const char* text, int yDlu) {
    return SampleText{text, DluToPixelX(192), DluToPixelY(yDlu), 300, 13, "微软雅黑", 14, 0, 0, 0, false};
  };
  auto field = [](const char* text, int xDlu, int yDlu) {
    return SampleText{text, DluToPixelX(xDlu), DluToPixelY(yDlu), DluToPixelX(117), DluToPixelY(12),
                      "Arial", 14, 1, 1, 1, true};
  };
  auto prompt = [](const char* text, int yDlu) {
    return SampleText{text, DluToPixelX(315), DluToPixelY(yDlu), 180, 13, "微软雅黑", 12, 200 / 255.0, 0, 0,
                      false};
  };
  const std::vector<SampleText> summary = {
      line("Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz", 104),
      line("NVIDIA GeForce RTX 3060 Laptop GPU", 123),
      line("16G", 144),
      line("Microsoft Windows 10 专业版", 163),
  };
  std::vector<SampleText> filled = summary;
  filled.push_back(field("player@example.com", 191, 190));
  filled.push_back(field("13812345678_", 192, 215));
  std::vector<SampleText> prompts = summary;
  prompts.push_back(field("player@", 191, 190));
  prompts.push_back(prompt("请输入您的邮箱帐号后再提交", 191));
  prompts.push_back(prompt("请输入您的手机号码后再提交", 215));
  return {
      {"main window", 130, {{133, 640, 26}, {138, 447, 305}}, {}},
      {"main window: hover close, detecting", 130, {{134, 640, 26}, {135, 447, 305}}, {}},
      {"submit dialog: typed", 162, {{133, closeX, closeY}, {164, submitX, submitY}}, filled},
      {"submit dialog: prompts, hover", 162, {{134, closeX, closeY}, {165, submitX, submitY}}, prompts},
      {"submit dialog: busy (pressed 167 stretched)", 162,
       {{133, closeX, closeY}, {167, submitX, submitY, 213, 41}}, filled},
      {"success dialog", 166, {{172, DluToPixelX(85), DluToPixelY(78)}, {187, 80, 80}}, {}},
      {"failure dialog", 177,
       {{182, DluToPixelX(41), DluToPixelY(79)}, {179, DluToPixelX(121), DluToPixelY(79)}}, {}},
      {"result dialogs: hover", 166, {{173, DluToPixelX(85), DluToPixelY(78)}, {188, 80, 80}}, {}},
  };
}

TEST(ContactSheet, WritesEveryImageAndEveryWindow) {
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
  const int windowsTop = iconY + 256 + 2 * kMargin;
  const std::vector<Window> windows = ComposedWindows();
  constexpr int kWindowCell = 509 + 40 + kLabel;
  const int sheetHeight = windowsTop + static_cast<int>(windows.size()) * (kWindowCell + kMargin);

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
  for (const IconPng& icon : FindIconGroup(128)) {
    DrawLabel(cr, iconX, iconY - kLabel, "icon " + std::to_string(icon.size), 1.0);
    DrawChecker(cr, iconX, iconY, icon.size, icon.size);
    const CImage image = CImage::FromPng(icon.png);
    DrawImage(cr, image, iconX, iconY, icon.size, icon.size);
    iconX += std::max(icon.size, 56) + kMargin;
  }

  // Each window over a dark and a light desktop.
  const double desktops[2][3] = {{0.13, 0.14, 0.16}, {0.91, 0.92, 0.93}};
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const int top = windowsTop + static_cast<int>(i) * (kWindowCell + kMargin);
    DrawLabel(cr, kMargin, top, windows[i].name, 1.0);
    for (int side = 0; side < 2; ++side) {
      const double left = kMargin + side * (715 + 40 + kMargin);
      cairo_set_source_rgb(cr, desktops[side][0], desktops[side][1], desktops[side][2]);
      cairo_rectangle(cr, left, top + kLabel, 715 + 40, 509 + 40);
      cairo_fill(cr);
      const CImage background = LoadImageFromResource(windows[i].background);
      DrawWindow(cr, windows[i], left + (715 + 40 - background.GetWidth()) / 2,
                 top + kLabel + (509 + 40 - background.GetHeight()) / 2);
    }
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
