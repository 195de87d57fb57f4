// The translucent dialog: placement, composition from scratch in
// registration order, visibility as the window has it, dragging.
#include "tests/ui/KitTestDialog.h"

#include <functional>

namespace quellor::test {
namespace {

constexpr std::array<unsigned, 5> kClose{IDB_CLOSE_NORMAL, 0, IDB_CLOSE_HOVER, IDB_CLOSE_HOVER, 0};
constexpr std::array<unsigned, 5> kStart{IDB_START_NORMAL, 0, IDB_START_HOVER, IDB_START_HOVER, 0};

// The set-up that most tests share: one close button at (40, 30).
void CloseButtonAt40x30(CKitDialog& self) {
  self.m_buttonA.LoadImageList(kClose);
  PlaceAt(self.m_buttonA, 40, 30);
  self.RegisterButton(&self.m_buttonA);
}

TEST_F(KitTest, CreationCentresByTheImageSizeTurnsCaptionIntoPopupAndComposesTheBackground) {
  Headless().SetWorkArea(CRect(100, 50, 1100, 850));
  CKitDialog dialog;
  ASSERT_TRUE(dialog.Create());
  CRect window;
  dialog.GetWindowRect(&window);
  // Windows have no frame here, so the frame-widened size is the image size.
  EXPECT_EQ(window, CRect(CPoint(100 + (1000 - 353) / 2, 50 + (800 - 185) / 2), CSize(353, 185)));
  EXPECT_EQ(dialog.GetStyle() & WS_CAPTION, 0u);
  EXPECT_NE(dialog.GetStyle() & WS_POPUP, 0u);
  EXPECT_NE(dialog.GetExStyle() & WS_EX_LAYERED, 0u);

  // An empty render list shows the background alone, pushed where the window is.
  EXPECT_EQ(Pushes(dialog), 1);
  const HeadlessWindowState* state = Headless().State(dialog);
  ASSERT_NE(state->surface, nullptr);
  EXPECT_EQ(state->surface->Width(), 353);
  EXPECT_EQ(state->surface->Height(), 185);
  EXPECT_EQ(state->surfacePosition, window.TopLeft());
  EXPECT_EQ(Mismatches(Headless(), dialog, CReference({{kBackgroundId, 0, 0}}), CRect(0, 0, 353, 185)), 0);
}

TEST_F(KitTest, MissingBackgroundLeavesTheWindowEmptyAndPushesNothing) {
  CKitDialog dialog(/*backgroundId=*/999);
  dialog.m_setUp = [](CKitDialog& self) {
    self.m_buttonA.LoadImageList(kClose);
    self.RegisterButton(&self.m_buttonA);
  };
  ASSERT_TRUE(dialog.Create());
  CRect window;
  dialog.GetWindowRect(&window);
  EXPECT_EQ(window.Size(), CSize(0, 0));
  EXPECT_EQ(Pushes(dialog), 0);
  dialog.UpdateView();
  EXPECT_EQ(Pushes(dialog), 0);
}

TEST_F(KitTest, ControlsAreDrawnAtTheirRectanglesInRegistrationOrderAndOnlyWhenVisible) {
  CKitDialog dialog;
  dialog.m_setUp = [](CKitDialog& self) {
    // B overlaps A's lower right part and is registered later, so it is on top.
    self.m_buttonA.LoadImageList(kClose);
    PlaceAt(self.m_buttonA, 40, 30);
    self.RegisterButton(&self.m_buttonA);
    self.m_buttonB.LoadImageList({IDB_CLOSE_HOVER, 0, 0, 0, 0});
    PlaceAt(self.m_buttonB, 60, 50);
    self.RegisterButton(&self.m_buttonB);
    self.m_checkBox.LoadImageList(kStart);
    PlaceAt(self.m_checkBox, 100, 100);
    self.RegisterButton(&self.m_checkBox);
    self.m_checkBox.ShowWindow(SW_HIDE);
  };
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(ControlRect(dialog.m_buttonA), CRect(40, 30, 77, 67));
  EXPECT_EQ(ControlRect(dialog.m_buttonB), CRect(60, 50, 97, 87));

  const CRect whole(0, 0, 353, 185);
  EXPECT_EQ(
      Mismatches(Headless(), dialog,
                 CReference({{kBackgroundId, 0, 0}, {IDB_CLOSE_NORMAL, 40, 30}, {IDB_CLOSE_HOVER, 60, 50}}), whole),
      0)
      << "A then B at their rectangles, B on top, the hidden start button absent";
  EXPECT_NE(Mismatches(Headless(), dialog,
                       CReference({{kBackgroundId, 0, 0}, {IDB_CLOSE_HOVER, 60, 50}, {IDB_CLOSE_NORMAL, 40, 30}}),
                       CRect(60, 50, 77, 67)),
            0)
      << "the overlap must not show A on top";

  // Shown through the kit, it joins the next composition, on top of all.
  const int before = Pushes(dialog);
  EXPECT_FALSE(dialog.m_checkBox.ShowWindow(SW_SHOW));
  EXPECT_EQ(Pushes(dialog), before + 1);
  EXPECT_EQ(Mismatches(Headless(), dialog,
                       CReference({{kBackgroundId, 0, 0},
                                   {IDB_CLOSE_NORMAL, 40, 30},
                                   {IDB_CLOSE_HOVER, 60, 50},
                                   {IDB_START_NORMAL, 100, 100}}),
                       whole),
            0);
}

// The window's visibility is what is drawn, however it was changed: each
// change recomposes at once, and the same visibility again does nothing.
TEST_F(KitTest, EveryWayOfShowingOrHidingChangesWhatIsDrawn) {
  CKitDialog dialog;
  dialog.m_setUp = CloseButtonAt40x30;
  ASSERT_TRUE(dialog.Create());
  const CRect area(40, 30, 77, 67);
  const CReference drawn({{kBackgroundId, 0, 0}, {IDB_CLOSE_NORMAL, 40, 30}});
  const int start = Pushes(dialog);

  EXPECT_TRUE(dialog.m_buttonA.ShowWindow(SW_SHOW));
  EXPECT_EQ(Pushes(dialog), start) << "the same visibility again: nothing to recompose";

  struct Way {
    const char* name;
    std::function<void(CWnd&, bool)> apply;
  };
  const Way ways[] = {
      {"ShowWindow", [](CWnd& button, bool show) { button.ShowWindow(show ? SW_SHOW : SW_HIDE); }},
      {"SetWindowPos",
       [](CWnd& button, bool show) {
         button.SetWindowPos(nullptr, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const int before = Pushes(dialog);
    way.apply(dialog.m_buttonA, false);
    EXPECT_FALSE(dialog.m_buttonA.IsWindowVisible());
    EXPECT_FALSE(dialog.m_buttonA.IsVisibleFlag());
    EXPECT_EQ(Pushes(dialog), before + 1);
    EXPECT_EQ(InkOverBackground(Headless(), dialog, kBackgroundId, area), 0);
    way.apply(dialog.m_buttonA, true);
    EXPECT_TRUE(dialog.m_buttonA.IsVisibleFlag());
    EXPECT_EQ(Pushes(dialog), before + 2);
    EXPECT_EQ(Mismatches(Headless(), dialog, drawn, area), 0);
  }
}

TEST_F(KitTest, TemplateStyleGivesTheFlagsWhenBound) {
  CKitDialog dialog;
  dialog.m_setUp = [](CKitDialog& self) {
    self.m_hiddenText.SetWindowText("now shown");
    self.RegisterTranslucentWnd(&self.m_hiddenText);
    self.m_disabled.LoadImageList({IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, 0, 0, 0});
    self.RegisterTranslucentWnd(&self.m_disabled);
  };
  ASSERT_TRUE(dialog.Create());
  EXPECT_FALSE(dialog.m_hiddenText.IsVisibleFlag());
  EXPECT_FALSE(dialog.m_hiddenText.IsDisabledFlag());
  EXPECT_TRUE(dialog.m_text.IsVisibleFlag());
  EXPECT_TRUE(dialog.m_disabled.IsDisabledFlag());
  // The disabled image waits for the first state evaluation.
  EXPECT_EQ(dialog.m_disabled.GetCurrentSlot(), kSlotNormal);
  const CRect textArea = ControlRect(dialog.m_hiddenText);
  EXPECT_EQ(InkOverBackground(Headless(), dialog, kBackgroundId, CRect(textArea.TopLeft(), CSize(60, 20))), 0);
  dialog.m_hiddenText.ShowWindow(SW_SHOW);
  EXPECT_GT(InkOverBackground(Headless(), dialog, kBackgroundId, CRect(textArea.TopLeft(), CSize(60, 20))), 0);
}

TEST_F(KitTest, EnableChangesGoThroughUpdateStateOncePerChange) {
  CKitDialog dialog;
  dialog.m_setUp = [](CKitDialog& self) { self.RegisterTranslucentWnd(&self.m_text); };
  ASSERT_TRUE(dialog.Create());
  const int start = Pushes(dialog);
  dialog.m_text.EnableWindow(false);
  EXPECT_TRUE(dialog.m_text.IsDisabledFlag());
  EXPECT_EQ(Pushes(dialog), start + 1);
  dialog.m_text.EnableWindow(false);  // no change, no WM_ENABLE
  EXPECT_EQ(Pushes(dialog), start + 1);
  dialog.m_text.EnableWindow(true);
  EXPECT_FALSE(dialog.m_text.IsDisabledFlag());
  EXPECT_EQ(Pushes(dialog), start + 2);

  // A control without a listener changes silently.
  dialog.m_edit2.EnableWindow(false);
  EXPECT_TRUE(dialog.m_edit2.IsDisabledFlag());
  EXPECT_EQ(Pushes(dialog), start + 2);
}

TEST_F(KitTest, PressOnTheBareSurfaceDragsAndAPressOnAButtonDoesNot) {
  CKitDialog dialog;
  dialog.m_setUp = CloseButtonAt40x30;
  ASSERT_TRUE(dialog.Create());
  const int pushes = Pushes(dialog);
  Headless().MouseDown(dialog, CPoint(200, 150));
  EXPECT_EQ(Headless().State(dialog)->moveDragCount, 1);
  Headless().MouseUp(dialog, CPoint(200, 150));
  EXPECT_EQ(Pushes(dialog), pushes) << "moving never recomposes";

  Headless().MouseMove(dialog, CPoint(50, 40));
  Headless().MouseDown(dialog, CPoint(50, 40));
  Headless().MouseUp(dialog, CPoint(50, 40));
  EXPECT_EQ(Headless().State(dialog)->moveDragCount, 1);
}

TEST_F(KitTest, PressesOnStaticTextDragButPressesOnAnEditDoNot) {
  CKitDialog dialog;
  dialog.m_setUp = [](CKitDialog& self) {
    self.RegisterTranslucentWnd(&self.m_text);
    self.RegisterTranslucentWnd(&self.m_edit);
  };
  ASSERT_TRUE(dialog.Create());
  const CPoint onText = ControlRect(dialog.m_text).CenterPoint();
  Headless().MouseDown(dialog, onText);
  Headless().MouseUp(dialog, onText);
  EXPECT_EQ(Headless().State(dialog)->moveDragCount, 1) << "a static text lets the press through";
  const CPoint onEdit = ControlRect(dialog.m_edit).CenterPoint();
  Headless().MouseDown(dialog, onEdit);
  Headless().MouseUp(dialog, onEdit);
  EXPECT_EQ(Headless().State(dialog)->moveDragCount, 1);
  EXPECT_EQ(CWnd::GetFocus(), &dialog.m_edit);
}

TEST_F(KitTest, ModalRunComposesOnEveryChangeAndEndsOnEscape) {
  CKitDialog dialog;
  dialog.m_setUp = CloseButtonAt40x30;
  std::vector<int> pushes;
  Headless().Queue([&] {
    pushes.push_back(Pushes(dialog));
    Headless().MouseMove(dialog, CPoint(50, 40));
    Headless().AdvanceClock(1);
    pushes.push_back(Pushes(dialog));
    Headless().MouseDown(dialog, CPoint(50, 40));
    Headless().MouseUp(dialog, CPoint(50, 40));
    pushes.push_back(Pushes(dialog));
    Headless().PressKey(dialog, VK_ESCAPE);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // First composition; hover; pressed and back to hover.
  EXPECT_EQ(pushes, (std::vector<int>{1, 2, 4}));
  EXPECT_EQ(dialog.m_clicked, (std::vector<int>{kButtonA, IDCANCEL}));
}

TEST_F(KitTest, RecompositionAfterAMovePushesAtTheNewPlace) {
  CKitDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.MoveWindow(10, 20, 353, 185);
  EXPECT_EQ(Pushes(dialog), 1);
  dialog.UpdateView();
  EXPECT_EQ(Headless().State(dialog)->surfacePosition, CPoint(10, 20));
  EXPECT_EQ(Pushes(dialog), 2);
}

TEST_F(KitTest, EveryCompositionIsOnTheScreenWhenItReturns) {
  CKitDialog dialog;
  dialog.m_setUp = CloseButtonAt40x30;
  ASSERT_TRUE(dialog.Create());
  Headless().MouseMove(dialog, CPoint(50, 40));
  Headless().AdvanceClock(1);
  dialog.m_buttonA.ShowWindow(SW_HIDE);
  const HeadlessWindowState* state = Headless().State(dialog);
  EXPECT_EQ(state->pushCount, 3);
  EXPECT_EQ(state->presentCount, 3);
}

TEST_F(KitTest, EveryCompositionIsANewSurface) {
  CKitDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const PixelBufferRef first = Headless().State(dialog)->surface;
  const std::uint32_t corner = first->Pixel(0, 0);
  dialog.UpdateView();
  EXPECT_NE(Headless().State(dialog)->surface, first);
  EXPECT_EQ(first->Pixel(0, 0), corner) << "a pushed surface is never drawn into again";
}

}  // namespace
}  // namespace quellor::test
