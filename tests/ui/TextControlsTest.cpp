// The edit and the static text: what they keep, what they draw, and when
// they ask for a composition.
#include "tests/ui/KitTestDialog.h"

namespace quellor::test {
namespace {

class EditTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    m_dialog.m_setUp = [](CKitDialog& self) {
      for (CTranslucentEdit* edit : {&self.m_edit, &self.m_edit2}) {
        edit->SetFont("Arial", 14, UnitPixel);
        edit->SetTextColor(0xFFFFFFFFu);
        self.RegisterTranslucentWnd(edit);
      }
    };
    ASSERT_TRUE(m_dialog.Create());
  }
  void Focus() { Headless().Click(m_dialog, ControlRect(m_edit()).CenterPoint()); }
  CTranslucentEdit& m_edit() { return m_dialog.m_edit; }

  CKitDialog m_dialog;
};

TEST_F(EditTest, ClickFocusesAndShowsTheMarkWhichLeavesWithTheFocus) {
  const int start = Pushes(m_dialog);
  Focus();
  EXPECT_EQ(CWnd::GetFocus(), &m_edit());
  EXPECT_EQ(m_edit().GetWindowText(), "_");
  EXPECT_EQ(Pushes(m_dialog), start + 1);
  EXPECT_GT(InkOverBackground(Headless(), m_dialog, kBackgroundId, ControlRect(m_edit())), 0);

  Headless().TypeText(m_dialog, "ab");
  EXPECT_EQ(m_edit().GetWindowText(), "ab_");
  EXPECT_EQ(m_edit().GetText(), "ab");

  m_dialog.m_edit2.SetFocus();
  EXPECT_EQ(m_edit().GetWindowText(), "ab");
  EXPECT_EQ(m_dialog.m_edit2.GetWindowText(), "_");
  EXPECT_EQ(m_edit().GetText(), "ab");
}

TEST_F(EditTest, TypedTextIsDrawnCentredInTheControl) {
  Focus();
  Headless().TypeText(m_dialog, "13812345678");
  const CRect rect = ControlRect(m_edit());
  const CReference background({{kBackgroundId, 0, 0}});
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
  for (int y = rect.top - 10; y < rect.bottom + 10; ++y) {
    for (int x = rect.left - 10; x < rect.right + 10; ++x) {
      if (Headless().PushedPixel(m_dialog, x, y) == background.Pixel(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  ASSERT_LE(left, right);
  EXPECT_GE(left, rect.left);
  EXPECT_LT(right, rect.right);
  EXPECT_NEAR((left + right) / 2.0, rect.CenterPoint().x, 4);
  EXPECT_NEAR((top + bottom) / 2.0, rect.CenterPoint().y, 4);
}

TEST_F(EditTest, ThirtyCharactersAtMostAndTheThirtyFirstChangesNothing) {
  Focus();
  const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
  Headless().TypeText(m_dialog, thirty);
  ASSERT_EQ(m_edit().GetText(), thirty);
  const int pushes = Pushes(m_dialog);
  Headless().TypeText(m_dialog, "4");
  EXPECT_EQ(m_edit().GetText(), thirty);
  EXPECT_EQ(m_edit().GetWindowText(), thirty + "_");
  EXPECT_EQ(Pushes(m_dialog), pushes);
}

TEST_F(EditTest, OnlyCodesOneToOneTwentySevenOtherThanBackspaceEnter) {
  Focus();
  struct Row {
    const char* typed;
    const char* kept;
  };
  const std::vector<Row> rows{
      {"é", ""},                           // non-ASCII (an input method's text included)
      {"中文", ""},     {"\x7f", "\x7f"},  // DEL is plain ASCII
      {"\x01", "\x01"},                    // control codes are kept as typed
      {"a\bb", "ab"},                      // a Backspace character removes nothing
  };
  for (const Row& row : rows) {
    const int pushes = Pushes(m_dialog);
    const std::string before = m_edit().GetText();
    Headless().TypeText(m_dialog, row.typed);
    EXPECT_EQ(m_edit().GetText(), before + row.kept) << "typed " << row.typed;
    if (std::string(row.kept).empty()) {
      EXPECT_EQ(Pushes(m_dialog), pushes) << "refused input does not recompose";
    }
  }
}

TEST_F(EditTest, ControlLettersAppendTheirCodesInsteadOfEditing) {
  Focus();
  Headless().TypeText(m_dialog, "x");
  Headless().PressKey(m_dialog, 'V', kModifierControl);
  Headless().PressKey(m_dialog, 'A', kModifierControl);
  EXPECT_EQ(m_edit().GetText(), std::string("x\x16\x01"));
}

TEST_F(EditTest, BackspaceRemovesOneCharacterPerKeyDownAndNothingOnEmptyText) {
  Focus();
  Headless().TypeText(m_dialog, "abc");
  int pushes = Pushes(m_dialog);
  Headless().PressKey(m_dialog, VK_BACK);
  EXPECT_EQ(m_edit().GetText(), "ab") << "the key-down removes it, its character is ignored";
  EXPECT_EQ(Pushes(m_dialog), pushes + 1);
  Headless().KeyDown(m_dialog, VK_BACK);
  Headless().KeyDown(m_dialog, VK_BACK);  // held: one per repeat
  Headless().KeyUp(m_dialog, VK_BACK);
  EXPECT_EQ(m_edit().GetText(), "");
  EXPECT_EQ(m_edit().GetWindowText(), "_");
  pushes = Pushes(m_dialog);
  Headless().PressKey(m_dialog, VK_BACK);
  EXPECT_EQ(Pushes(m_dialog), pushes) << "Backspace on empty text does not recompose";
  // Other keys do nothing either.
  for (UINT key : {VK_LEFT, VK_DELETE, VK_HOME}) Headless().PressKey(m_dialog, key);
  EXPECT_EQ(Pushes(m_dialog), pushes);
}

class StaticTextTest : public KitTest {
 protected:
  void Start(const char* text) {
    m_dialog.m_setUp = [text](CKitDialog& self) {
      self.m_text.SetFont("微软雅黑", 14, UnitPixel);
      self.m_text.SetTextColor(0xFF000000u);
      if (text != nullptr) self.m_text.SetWindowText(text);
      self.RegisterTranslucentWnd(&self.m_text);
    };
    ASSERT_TRUE(m_dialog.Create());
  }
  // Bounding box of what differs from the background around the control.
  CRect Ink() {
    const CReference background({{kBackgroundId, 0, 0}});
    CRect box(1 << 20, 1 << 20, -1, -1);
    for (int y = 0; y < 185; ++y) {
      for (int x = 0; x < 353; ++x) {
        if (Headless().PushedPixel(m_dialog, x, y) == background.Pixel(x, y)) continue;
        box =
            CRect(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1));
      }
    }
    return box;
  }
  CKitDialog m_dialog;
};

TEST_F(StaticTextTest, TemplateTextIsDrawnFromTheTopLeftCorner) {
  Start(nullptr);
  const CRect control = ControlRect(m_dialog.m_text);
  const CRect ink = Ink();
  EXPECT_GE(ink.left, control.left);
  EXPECT_LE(ink.left, control.left + 3);
  EXPECT_GE(ink.top, control.top);
  EXPECT_LE(ink.top, control.top + 6);
}

TEST_F(StaticTextTest, LongTextRunsPastTheRightEdgeAndLineBreaksGoDown) {
  Start("Intel(R) Core(TM) i7-10700 CPU\n第二行\n第三行");
  const CRect control = ControlRect(m_dialog.m_text);
  const CRect ink = Ink();
  EXPECT_GT(ink.right, control.right + 40) << "no clipping, no wrapping";
  EXPECT_GT(ink.bottom, control.top + 2 * 14) << "three lines down from the corner";
  EXPECT_GT(ink.bottom, control.bottom);
}

TEST_F(StaticTextTest, EmptyTextDrawsNothing) {
  Start("");
  EXPECT_EQ(Ink().right, -1);
}

TEST_F(StaticTextTest, SettingTheTextWaitsForTheNextComposition) {
  Start("old");
  const CRect before = Ink();
  const int pushes = Pushes(m_dialog);
  m_dialog.m_text.SetWindowText("a much longer new text");
  EXPECT_EQ(Pushes(m_dialog), pushes);
  EXPECT_EQ(Ink(), before) << "the old text stays on screen";
  m_dialog.UpdateView();
  EXPECT_GT(Ink().right, before.right);
}

}  // namespace
}  // namespace quellor::test
