// A composition of part of a window (a caret that blinks): only that part
// is composed and pushed, and the window's pixels come out exactly as a
// composition of the whole window gives them, at every scale, with and
// without a compositor. Headless; the X display's and Windows' own pushes
// of a part are tested on a display (tests/ui/partial_push_x11_test.sh,
// tests/windows).
#include "platform/WindowSystem.h"
#include "tests/ui/KitTestDialog.h"

#include <string>
#include <vector>

namespace quellor::test {
namespace {

class PartialPushTest : public KitTest {
 protected:
  void Start(int scale, bool composited) {
    Headless().SetScaleFactor(scale);
    Headless().SetComposited(composited);
    m_dialog.m_setUp = [](CKitDialog& self) {
      for (CTranslucentEdit* edit : {&self.m_edit, &self.m_edit2}) {
        edit->SetFont("Arial", 14, UnitPixel);
        edit->SetTextColor(0xFFFFFFFFu);
        self.RegisterTranslucentWnd(edit);
      }
      self.m_text.SetFont("Arial", 14, UnitPixel);
      self.m_text.SetTextColor(0xFFFFD040u);
      self.RegisterTranslucentWnd(&self.m_text);
    };
    ASSERT_TRUE(m_dialog.Create());
  }
  const HeadlessWindowState& State() { return *Headless().State(m_dialog); }
  std::vector<std::uint32_t> Shown() {
    const PixelBufferRef& surface = State().surface;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < surface->Height(); ++y)
      pixels.insert(pixels.end(), surface->Row(y), surface->Row(y) + surface->Width());
    return pixels;
  }
  // The window's pixels after a blink (a push of a part) against those of
  // a composition of the whole window right after: the number that differ.
  int DifferingAfterBlink() {
    const int areaPushes = State().areaPushCount;
    Headless().AdvanceClock(CTranslucentEdit::kBlinkIntervalMs);
    EXPECT_EQ(State().areaPushCount, areaPushes + 1) << "the blink pushed a part";
    const std::vector<std::uint32_t> partial = Shown();
    m_dialog.UpdateView();
    const std::vector<std::uint32_t> whole = Shown();
    if (partial.size() != whole.size()) return -1;
    int differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) differing += partial[i] != whole[i] ? 1 : 0;
    return differing;
  }

  CKitDialog m_dialog;
};

struct BlinkCase {
  const char* name;
  int scale;
  bool composited;
  const char* text;
};

class BlinkPushTest : public PartialPushTest, public testing::WithParamInterface<BlinkCase> {};

// The caret's part alone goes to the window, and a text of another control
// that runs over it (drawn from a point, beyond its own rectangle) is in it
// as in the whole window.
TEST_P(BlinkPushTest, PushesTheCaretsPartAsTheWholeWindowWouldShowIt) {
  const BlinkCase& row = GetParam();
  Start(row.scale, row.composited);
  Headless().Click(m_dialog, ControlRect(m_dialog.m_edit).CenterPoint());
  Headless().TypeText(m_dialog, row.text);
  const int areaPushes = State().areaPushCount;
  Headless().AdvanceClock(CTranslucentEdit::kBlinkIntervalMs);
  ASSERT_EQ(State().areaPushCount, areaPushes + 1);
  const CRect caret = State().lastArea;
  const CRect field = ControlRect(m_dialog.m_edit);
  EXPECT_LE(caret.Width(), 2);
  EXPECT_GT(caret.Height(), 8);
  EXPECT_EQ(IntersectRects(caret, field), caret) << "inside the field";

  // The other control's rectangle ends just left of the caret; its text
  // goes on across it.
  m_dialog.m_text.SetWindowText("WWWWWWWWWWWWWWWWWWWWWWWW");
  m_dialog.m_text.SetWindowPos(nullptr, caret.left - 30, caret.top, 28, caret.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  m_dialog.UpdateView();
  for (int blink = 0; blink < 2; ++blink) EXPECT_EQ(DifferingAfterBlink(), 0) << "blink " << blink;
}

INSTANTIATE_TEST_SUITE_P(Blinks, BlinkPushTest,
                         testing::Values(BlinkCase{"Empty", 1, true, ""}, BlinkCase{"Typed", 1, true, "138 0013"},
                                         BlinkCase{"Scrolled", 1, true, "a.very.long.address.of.a.player@mail.cn"},
                                         BlinkCase{"DoubleScale", 2, true, "138 0013"},
                                         BlinkCase{"DoubleScaleScrolled", 2, true,
                                                   "a.very.long.address.of.a.player@mail.cn"},
                                         BlinkCase{"NoCompositor", 1, false, "138 0013"},
                                         BlinkCase{"DoubleScaleNoCompositor", 2, false, ""}),
                         [](const testing::TestParamInfo<BlinkCase>& info) { return std::string(info.param.name); });

// Where a part would not show what a whole composition does, the whole
// window is composed and pushed instead.
TEST_F(PartialPushTest, ComposesTheWholeWindowWhereAPartWouldNotDo) {
  Start(1, true);
  const CRect field = ControlRect(m_dialog.m_edit);
  // The window's first composition: no outline to keep yet.
  m_dialog.UpdateViewArea(field);
  EXPECT_EQ(State().areaPushCount, 0);
  EXPECT_EQ(Pushes(m_dialog), 2);

  m_dialog.UpdateViewArea(field);
  EXPECT_EQ(State().areaPushCount, 1) << "inside the artwork";
  EXPECT_EQ(State().lastArea, field);

  // The transparent corner: the outline could change there.
  m_dialog.UpdateViewArea(CRect(0, 0, 12, 12));
  EXPECT_EQ(State().areaPushCount, 1);
  EXPECT_EQ(Pushes(m_dialog), 4);

  // A new scale composes the whole window again; parts follow at its scale.
  Headless().SetScaleFactor(2);
  EXPECT_EQ(State().areaPushCount, 1);
  m_dialog.UpdateViewArea(field);
  EXPECT_EQ(State().areaPushCount, 2);
  EXPECT_EQ(State().surface->Scale(), 2);

  // Nothing of the window: nothing pushed.
  const int before = Pushes(m_dialog);
  m_dialog.UpdateViewArea(CRect(-20, -20, -10, -10));
  EXPECT_EQ(Pushes(m_dialog), before);
}

}  // namespace
}  // namespace quellor::test
