#include "res/DialogTemplates.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quellor {
namespace {

using K = DialogItemKind;

constexpr WindowStyle kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr WindowStyle kDefaultButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr WindowStyle kEdit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr WindowStyle kStatic = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr WindowStyle kBrowser = WS_CHILD | WS_VISIBLE;
constexpr WindowStyle kPopup = WS_POPUP | WS_SYSMENU | DS_SETFONT;

struct ExpectedDialog {
  int id;
  int cx, cy;
  WindowStyle style;
  std::string caption;
  std::vector<DialogItemTemplate> items;  // in template order
};

void PrintTo(const ExpectedDialog& dialog, std::ostream* out) { *out << "template " << dialog.id; }

const std::vector<ExpectedDialog>& ExpectedDialogs() {
  static const std::vector<ExpectedDialog> dialogs = {
      {129, 316, 183, WS_CAPTION | WS_SYSMENU | DS_SETFONT, "Dialog",
       {
           {1000, K::Button, 203, 7, 50, 14, "Button1", kButton},
           {1001, K::Button, 259, 7, 50, 14, "Button2", kButton},
           {1002, K::Button, 75, 138, 50, 14, "", kButton},
           {1003, K::Button, 198, 139, 50, 14, "Button3", kButton},
       }},
      {160, 467, 318, kPopup, "",
       {
           {1005, K::Browser, 37, 59, 12, 13, "", kBrowser},
           {1012, K::Static, 192, 104, 200, 8, "赛扬处理器", kStatic},
           {1014, K::Static, 192, 144, 202, 8, "赛扬处理器", kStatic},
           {1013, K::Static, 192, 123, 201, 8, "赛扬处理器", kStatic},
           {1015, K::Static, 192, 163, 202, 8, "赛扬处理器", kStatic},
           {1016, K::Button, 422, 16, 38, 14, "关闭", kButton},
           {1017, K::Button, 175, 254, 50, 14, "提交中", kButton},
           {1018, K::Static, 315, 215, 120, 8, "", kStatic},
           {1019, K::Edit, 191, 190, 117, 12, "", kEdit},
           {1010, K::Edit, 192, 215, 117, 12, "", kEdit},
           {1020, K::Static, 315, 191, 120, 8, "", kStatic},
           {1011, K::Button, 175, 254, 50, 14, "提交配置", kButton},
       }},
      {170, 236, 110, kPopup, "",
       {
           {1, K::Button, 85, 78, 50, 14, "OK", kDefaultButton},
           {1024, K::Button, 88, 38, 50, 14, "", kButton},
       }},
      {184, 241, 120, kPopup, "",
       {
           {1, K::Button, 41, 79, 50, 14, "OK", kDefaultButton},
           {2, K::Button, 121, 79, 50, 14, "Cancel", kButton},
       }},
  };
  return dialogs;
}

class DialogTemplateTest : public testing::TestWithParam<ExpectedDialog> {};

TEST_P(DialogTemplateTest, MatchesTheWindowsLayout) {
  const ExpectedDialog& expected = GetParam();
  const DialogTemplate* dialog = FindDialogTemplate(expected.id);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->id, expected.id);
  EXPECT_EQ(dialog->cx, expected.cx);
  EXPECT_EQ(dialog->cy, expected.cy);
  EXPECT_EQ(dialog->style, expected.style);
  EXPECT_EQ(std::string(dialog->caption), expected.caption);
  EXPECT_EQ(std::string(dialog->fontFace), "MS Shell Dlg");
  EXPECT_EQ(dialog->fontPointSize, 8);
  ASSERT_EQ(dialog->items.size(), expected.items.size());
  for (std::size_t i = 0; i < expected.items.size(); ++i) {
    const DialogItemTemplate& want = expected.items[i];
    const DialogItemTemplate& got = dialog->items[i];
    SCOPED_TRACE("control " + std::to_string(want.id));
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
    EXPECT_EQ(std::string(got.text), std::string(want.text));
    EXPECT_EQ(got.style, want.style);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, DialogTemplateTest, testing::ValuesIn(ExpectedDialogs()),
                         [](const testing::TestParamInfo<ExpectedDialog>& info) {
                           return "Template" + std::to_string(info.param.id);
                         });

TEST(FindDialogTemplate, UnknownIdsGiveNone) {
  // 102, 142 and 176 are templates nothing opens; 130 is an image id.
  for (int id : {0, -1, 102, 128, 130, 142, 176, 65536 + 129}) {
    EXPECT_EQ(FindDialogTemplate(id), nullptr) << id;
  }
}

}  // namespace
}  // namespace quellor
