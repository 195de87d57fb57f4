// The static text: what it draws, and when it asks for a composition.
#include "tests/ui/KitTestDialog.h"

namespace quellor::test {
namespace {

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
