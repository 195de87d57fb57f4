// The image button: its state choice as a table, and its mouse cycle
// through synthetic input with the composed pixels.
#include "platform/WindowSystem.h"
#include "tests/ui/KitTestDialog.h"

namespace quellor::test {
namespace {

// Checks which of five pictures an image button shows, first as a pure choice from its state
// flags, then on a button in a headless dialog. Start loads the pictures and creates the dialog;
// the tests then send mouse and key events and look at the chosen slot, the pixels on the screen
// and the number of pushes. A push is expected only when the image changes, so the counts catch
// needless redrawing as well as missing updates. Hovering takes a pointer move and then a tick of
// the clock, because the move only arms the tracking.
struct LookRow {
  const char* name;
  ButtonLook look;
  ButtonImageSlot expected;
};

void PrintTo(const LookRow& row, std::ostream* out) { *out << row.name; }

// Tells which slots have a picture, in slot order: normal, disabled, hover, pressed, checked. The
// position counts, so kNoChecked lacks only its last entry.
constexpr std::array<bool, 5> kAll{true, true, true, true, true};
constexpr std::array<bool, 5> kNormalOnly{true, false, false, false, false};
constexpr std::array<bool, 5> kNoChecked{true, true, true, true, false};

// Calls the choice directly, without a window, so combinations that are awkward to reach by mouse
// can be listed too.
class ChooseButtonImageTest : public ::testing::TestWithParam<LookRow> {};

TEST_P(ChooseButtonImageTest, PicksTheFirstRuleThatApplies) {
  EXPECT_EQ(ChooseButtonImage(GetParam().look), GetParam().expected);
}

// The flags are hover, pressed, disabled and checked. Pressed counts only together with hover;
// then come hover, disabled and checked, and normal is what remains. So pressedBeforeDisabled,
// with all four set, gives pressed, while hoverBeforeDisabled gives hover. Rows whose picture is
// absent expect normal. Row names become test names and must be unique, made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, ChooseButtonImageTest,
    ::testing::Values(LookRow{"idle", {false, false, false, false, kAll}, kSlotNormal},
                      LookRow{"hover", {true, false, false, false, kAll}, kSlotHover},
                      LookRow{"pressedAndHover", {true, true, false, false, kAll}, kSlotPressed},
                      LookRow{"pressedWithoutHover", {false, true, false, false, kAll}, kSlotNormal},
                      LookRow{"hoverBeforeDisabled", {true, false, true, false, kAll}, kSlotHover},
                      LookRow{"pressedBeforeDisabled", {true, true, true, true, kAll}, kSlotPressed},
                      LookRow{"disabled", {false, false, true, false, kAll}, kSlotDisabled},
                      LookRow{"disabledBeforeChecked", {false, false, true, true, kAll}, kSlotDisabled},
                      LookRow{"checked", {false, false, false, true, kAll}, kSlotChecked},
                      LookRow{"hoverBeforeChecked", {true, false, false, true, kAll}, kSlotHover},
                      LookRow{"checkedWithoutImage", {false, false, false, true, kNoChecked}, kSlotNormal},
                      LookRow{"normalOnlyHover", {true, false, false, false, kNormalOnly}, kSlotNormal},
                      LookRow{"normalOnlyPressed", {true, true, false, false, kNormalOnly}, kSlotNormal},
                      LookRow{"normalOnlyDisabled", {false, false, true, false, kNormalOnly}, kSlotNormal}),
    [](const ::testing::TestParamInfo<LookRow>& info) { return std::string(info.param.name); });

// Slot images in slot order, five different pictures so each slot shows
// differently; the disabled one (103 x 38) is scaled into the 37 x 37
// window that the normal one gives the button.
constexpr std::array<unsigned, 5> kFiveImages{IDB_CLOSE_NORMAL, IDB_SUBMIT_AGAIN_NORMAL, IDB_CLOSE_HOVER,
                                              IDB_START_HOVER, IDB_START_NORMAL};
// Start places the button here and Over counts from it, so the two move together.
constexpr CPoint kAt{40, 30};

class ImageButtonTest : public KitTest {
 protected:
  // The member pointer picks the control, the push button unless another is named. Both arguments
  // are captured by value, as the callback is kept in the dialog. A fatal assertion needs a
  // function returning void, which is why the button is handed over in m_button.
  void Start(std::array<unsigned, 5> ids, CTranslucentButton CKitDialog::*which = &CKitDialog::m_buttonA) {
    m_dialog.m_setUp = [ids, which](CKitDialog& self) {
      CTranslucentButton& button = self.*which;
      // Success hangs on the normal image's id alone, so the expected result is worked out from
      // the ids given.
      EXPECT_EQ(button.LoadImageList(ids), ids[kSlotNormal] != 0);
      PlaceAt(button, kAt.x, kAt.y);
      self.RegisterButton(&button);
    };
    ASSERT_TRUE(m_dialog.Create());
    m_button = &(m_dialog.*which);
  }
  CPoint Over() const { return kAt + CPoint(10, 10); }
  // Whether the button's rectangle shows the image `id` scaled into it.
  bool Shows(unsigned id) {
    // An image of the button's own size is compared with a plain reference. One of another size
    // takes the longer way, since the pixels depend on how it is scaled.
    const CImage image = LoadImageFromResource(id);
    const CRect rect = ControlRect(*m_button);
    if (image.GetWidth() != rect.Width() || image.GetHeight() != rect.Height()) {
      // Scaled: compare with the drawing layer's own scaling.
      CImage expected = CImage::Create(353, 185);
      CGraphics graphics(expected);
      const CImage background = LoadImageFromResource(kBackgroundId);
      graphics.DrawImage(background, 0, 0, 353, 185);
      graphics.DrawImage(image, rect.left, rect.top, rect.Width(), rect.Height());
      for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
          if (Headless().PushedPixel(m_dialog, x, y) != expected.GetPixel(x, y)) return false;
        }
      }
      return true;
    }
    return Mismatches(Headless(), m_dialog, CReference({{kBackgroundId, 0, 0}, {id, rect.left, rect.top}}), rect) == 0;
  }
  // The move arms the tracking and the millisecond lets the hover arrive; without it the button
  // would still show its normal look.
  void Hover() {
    Headless().MouseMove(m_dialog, Over());
    Headless().AdvanceClock(1);
  }

  CKitDialog m_dialog;
  // Points into m_dialog and is null until Start has created the dialog.
  CTranslucentButton* m_button = nullptr;
};

TEST_F(ImageButtonTest, LoadSizesToTheNormalImageAndRegistrationClearsCaptionAndSetsHandCursor) {
  Start(kFiveImages);
  EXPECT_EQ(ControlRect(*m_button), CRect(kAt, CSize(37, 37)));
  EXPECT_EQ(m_button->GetWindowText(), "");
  EXPECT_EQ(m_button->GetCursor(), LoadCursor(nullptr, IDC_HAND));
  EXPECT_EQ(m_button->GetCurrentSlot(), kSlotNormal);
  EXPECT_TRUE(Shows(IDB_CLOSE_NORMAL));
  Headless().MouseMove(m_dialog, Over());
  EXPECT_EQ(Headless().State(m_dialog)->cursor, CursorShape::Hand);
  // The button covers 40 to 77 across and 30 to 67 down, so this point is well outside it. The
  // tests use it wherever the pointer has to leave.
  Headless().MouseMove(m_dialog, CPoint(200, 150));
  EXPECT_EQ(Headless().State(m_dialog)->cursor, CursorShape::Arrow);
}

TEST_F(ImageButtonTest, LoadReturnsFalseWithoutNormalImageAndDrawsNothing) {
  // Hover and pressed pictures are given, yet without a normal one the button has no current slot,
  // and the whole window must equal the background.
  Start({0, 0, IDB_CLOSE_HOVER, IDB_CLOSE_HOVER, 0});
  EXPECT_EQ(m_button->GetCurrentSlot(), -1);
  EXPECT_EQ(InkOverBackground(Headless(), m_dialog, kBackgroundId, CRect(0, 0, 353, 185)), 0);
  CTranslucentButton& other = m_dialog.m_buttonB;
  EXPECT_FALSE(other.LoadImageList({0, IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, IDB_CLOSE_HOVER, IDB_CLOSE_HOVER}));
  // The result tells whether an id was given for the normal slot, not whether a picture was found
  // under it.
  EXPECT_TRUE(other.LoadImageList({999, 0, 0, 0, 0})) << "a missing resource still gives an image object";
}

TEST_F(ImageButtonTest, MouseCycleHoverPressReleaseInsideAndLeave) {
  Start(kFiveImages);
  // Creating the dialog pushes too, so the counts below are relative to this one: one more each
  // for hover, press, release and leave.
  const int start = Pushes(m_dialog);

  Headless().MouseMove(m_dialog, Over());
  EXPECT_TRUE(m_button->IsTracking());
  EXPECT_FALSE(m_button->IsHover());
  EXPECT_EQ(Pushes(m_dialog), start) << "arming the tracking changes no image";

  Headless().AdvanceClock(1);
  EXPECT_TRUE(m_button->IsHover());
  EXPECT_EQ(Pushes(m_dialog), start + 1);
  EXPECT_TRUE(Shows(IDB_CLOSE_HOVER));

  Headless().MouseDown(m_dialog, Over());
  EXPECT_TRUE(m_button->IsPressed());
  EXPECT_EQ(Pushes(m_dialog), start + 2);
  EXPECT_TRUE(Shows(IDB_START_HOVER));

  Headless().MouseUp(m_dialog, Over());
  EXPECT_FALSE(m_button->IsPressed());
  EXPECT_TRUE(m_button->IsHover());
  EXPECT_EQ(Pushes(m_dialog), start + 3);
  EXPECT_TRUE(Shows(IDB_CLOSE_HOVER));
  EXPECT_EQ(m_dialog.m_clicked, std::vector<int>{kButtonA}) << "the real button still clicks";

  Headless().MouseMove(m_dialog, CPoint(200, 150));
  EXPECT_FALSE(m_button->IsHover());
  EXPECT_FALSE(m_button->IsTracking());
  EXPECT_EQ(Pushes(m_dialog), start + 4);
  EXPECT_TRUE(Shows(IDB_CLOSE_NORMAL));
}

TEST_F(ImageButtonTest, EqualHoverAndPressedIdsAreSeparateImagesSoPressingRecomposes) {
  // The same picture fills the hover and pressed slots. The screen looks alike before and after,
  // so only the slot and the push count can show that the press was taken as a change.
  Start({IDB_CLOSE_NORMAL, 0, IDB_CLOSE_HOVER, IDB_CLOSE_HOVER, 0});
  Hover();
  const int pushes = Pushes(m_dialog);
  Headless().MouseDown(m_dialog, Over());
  EXPECT_EQ(m_button->GetCurrentSlot(), kSlotPressed);
  EXPECT_EQ(Pushes(m_dialog), pushes + 1);
  EXPECT_TRUE(Shows(IDB_CLOSE_HOVER));
}

TEST_F(ImageButtonTest, ReleaseOutsideShowsNormalAtOnceBeforeAnyLeave) {
  Start(kFiveImages);
  Hover();
  Headless().MouseDown(m_dialog, Over());
  Headless().MouseMove(m_dialog, CPoint(200, 150));  // captured: no leave yet
  EXPECT_TRUE(m_button->IsHover());
  // Taken while the pointer is outside with the button still held. The release and the leave after
  // it may add one push between them, not two.
  const int pushes = Pushes(m_dialog);
  Headless().MouseUp(m_dialog, CPoint(200, 150));
  EXPECT_FALSE(m_button->IsHover());
  EXPECT_FALSE(m_button->IsPressed());
  EXPECT_EQ(m_button->GetCurrentSlot(), kSlotNormal);
  EXPECT_TRUE(Shows(IDB_CLOSE_NORMAL));
  EXPECT_TRUE(m_dialog.m_clicked.empty());
  // The leave that follows the capture's release changes the look no more.
  EXPECT_EQ(Pushes(m_dialog), pushes + 1);
  EXPECT_FALSE(m_button->IsTracking());
}

// Another program or the system took the pointer during a press: the
// button looks released at once and no click comes of the later release.
TEST_F(ImageButtonTest, CaptureTakenAwayShowsTheReleasedLookWithoutAClick) {
  Start(kFiveImages);
  Hover();
  Headless().MouseDown(m_dialog, Over());
  ASSERT_EQ(m_button->GetCurrentSlot(), kSlotPressed);
  // Arrives with the mouse button still down, so the pressed state has to end without a release.
  // The later release then finds no press to complete.
  CWindowSystem::Get().Input().CaptureTakenAway(m_dialog.m_hWnd);
  EXPECT_FALSE(m_button->IsPressed());
  // Still under the pointer: the hover look, on the screen too.
  EXPECT_EQ(m_button->GetCurrentSlot(), kSlotHover);
  EXPECT_TRUE(Shows(kFiveImages[kSlotHover]));
  Headless().MouseUp(m_dialog, Over());
  EXPECT_TRUE(m_dialog.m_clicked.empty());
}

TEST_F(ImageButtonTest, DisabledButHoveredShowsHoverUntilTheLeave) {
  Start(kFiveImages);
  Hover();
  int pushes = Pushes(m_dialog);
  m_button->EnableWindow(false);
  EXPECT_TRUE(m_button->IsDisabledFlag());
  EXPECT_EQ(m_button->GetCurrentSlot(), kSlotHover);
  // Hover ranks before disabled, so disabling the button under the pointer leaves the same picture
  // and needs no push. The disabled look appears when the leave removes the hover.
  EXPECT_EQ(Pushes(m_dialog), pushes) << "the image did not change";
  EXPECT_TRUE(Shows(IDB_CLOSE_HOVER));
  Headless().MouseMove(m_dialog, CPoint(200, 150));
  EXPECT_EQ(m_button->GetCurrentSlot(), kSlotDisabled);
  EXPECT_EQ(Pushes(m_dialog), pushes + 1);
  EXPECT_TRUE(Shows(IDB_SUBMIT_AGAIN_NORMAL)) << "the disabled image scaled into the button's rectangle";
  pushes = Pushes(m_dialog);
  m_button->EnableWindow(true);
  EXPECT_EQ(m_button->GetCurrentSlot(), kSlotNormal);
  EXPECT_EQ(Pushes(m_dialog), pushes + 1);
}

TEST_F(ImageButtonTest, CheckBoxStyleTogglesOnEachReleaseInsideAndShowsCheckedAfterTheLeave) {
  Start(kFiveImages, &CKitDialog::m_checkBox);
  // Three rounds go checked, unchecked, checked. The odd number leaves the box checked, as the
  // last check of the pixels needs.
  for (int click = 1; click <= 3; ++click) {
    Hover();
    Headless().MouseDown(m_dialog, Over());
    Headless().MouseUp(m_dialog, Over());
    EXPECT_EQ(m_button->IsChecked(), click % 2 == 1) << "after click " << click;
    // The real button holds the one check: the dialog reads what the kit shows.
    EXPECT_EQ(m_dialog.GetDlgItem(kCheckBox)->SendMessage(BM_GETCHECK), click % 2 == 1 ? BST_CHECKED : BST_UNCHECKED);
    // The pointer is still over the button, and hover ranks before checked. The new check becomes
    // visible only after the leave.
    EXPECT_EQ(m_button->GetCurrentSlot(), kSlotHover);
    Headless().MouseMove(m_dialog, CPoint(200, 150));
    EXPECT_EQ(m_button->GetCurrentSlot(), click % 2 == 1 ? kSlotChecked : kSlotNormal);
  }
  EXPECT_TRUE(Shows(IDB_START_NORMAL));
}

TEST_F(ImageButtonTest, ToggleStylesAreExactlyTheFourCheckAndRadioTypes) {
  Start(kFiveImages);
  // The unnamed numbers are further values of the type field; they must behave like push buttons,
  // so a test for single bits would not do.
  const std::vector<std::pair<WindowStyle, bool>> rows{{BS_PUSHBUTTON, false}, {BS_DEFPUSHBUTTON, false},
                                                       {BS_CHECKBOX, true},    {BS_AUTOCHECKBOX, true},
                                                       {BS_RADIOBUTTON, true}, {0x5, false},
                                                       {0x7, false},           {BS_AUTORADIOBUTTON, true},
                                                       {0x0B, false}};
  for (const auto& [type, toggles] : rows) {
    // Clears the old type before setting the new one. The types are numbers, not flags: adding
    // BS_RADIOBUTTON (4) to BS_AUTOCHECKBOX (3) would give 7.
    m_button->ModifyStyle(BS_TYPEMASK, type);
    Hover();
    Headless().MouseDown(m_dialog, Over());
    Headless().MouseUp(m_dialog, Over());
    EXPECT_EQ(m_button->IsChecked(), toggles) << "style " << type;
    // A push style clears the flag on every release inside; a toggle style flips it back.
    if (toggles) {
      // The second click brings the flag back to unchecked, so the next row starts from the same
      // state.
      Headless().MouseDown(m_dialog, Over());
      Headless().MouseUp(m_dialog, Over());
      EXPECT_FALSE(m_button->IsChecked()) << "style " << type;
    }
    // Leaving lets the next row's Hover begin with a fresh entry into the button.
    Headless().MouseMove(m_dialog, CPoint(200, 150));
  }
}

TEST_F(ImageButtonTest, PressedAndDisabledAreTheWindowsOwnState) {
  Start(kFiveImages);
  // The pressed picture needs hover as well as the press, so the pointer has to be over the button
  // before the key goes down.
  Hover();
  // Space held down on the focused button presses it as the mouse would.
  m_button->SetFocus();
  Headless().KeyDown(m_dialog, VK_SPACE);
  EXPECT_TRUE(m_button->IsPressed());
  // Chooses the slot again from the window's present state, so the check does not depend on
  // whether the key press alone refreshes the look.
  m_button->UpdateState();
  EXPECT_EQ(m_button->GetCurrentSlot(), kSlotPressed);
  Headless().KeyUp(m_dialog, VK_SPACE);
  EXPECT_FALSE(m_button->IsPressed());
  EXPECT_EQ(m_dialog.m_clicked, std::vector<int>{kButtonA});

  // However the window gets disabled, the button's look follows it.
  Headless().MouseMove(m_dialog, CPoint(200, 150));
  // Sets the style bit directly and bypasses EnableWindow, so a flag kept only by that call would
  // miss the change.
  m_button->ModifyStyle(0, WS_DISABLED);
  EXPECT_TRUE(m_button->IsDisabledFlag());
  m_button->UpdateState();
  EXPECT_EQ(m_button->GetCurrentSlot(), kSlotDisabled);
}

TEST_F(ImageButtonTest, PushButtonNeverKeepsCheckedAndOnlyNormalShowsInEveryState) {
  Start({IDB_CLOSE_NORMAL, 0, 0, 0, 0});
  // Hover, press, release and disabling all fall back to the normal slot, so this count has to
  // stay the same to the end.
  const int start = Pushes(m_dialog);
  Hover();
  Headless().MouseDown(m_dialog, Over());
  Headless().MouseUp(m_dialog, Over());
  m_button->EnableWindow(false);
  EXPECT_FALSE(m_button->IsChecked());
  EXPECT_EQ(m_button->GetCurrentSlot(), kSlotNormal);
  EXPECT_EQ(Pushes(m_dialog), start) << "the one image never changes";
  EXPECT_TRUE(Shows(IDB_CLOSE_NORMAL));
}

TEST_F(ImageButtonTest, WindowTextIsDrawnCentredOverTheImage) {
  Start({IDB_START_NORMAL, 0, IDB_START_HOVER, IDB_START_HOVER, 0});
  m_button->SetWindowText("Go");
  m_button->SetFont("Arial", 20, UnitPixel);
  m_button->SetTextColor(0xFFFF0000u);
  // Text, font and colour were changed after the dialog was created, so the view is composed again
  // before its pixels are read.
  m_dialog.UpdateView();
  const CRect rect = ControlRect(*m_button);
  // Background and button picture without the caption: whatever differs from this inside the
  // button is text.
  const CReference image({{kBackgroundId, 0, 0}, {IDB_START_NORMAL, rect.left, rect.top}});
  // Starts inside out, with left at the right edge and so on. If no text is drawn, left stays
  // greater than right and the assertion after the loops fails before the centre is judged.
  int left = rect.right, right = rect.left, top = rect.bottom, bottom = rect.top;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      if (Headless().PushedPixel(m_dialog, x, y) == image.Pixel(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  ASSERT_LT(left, right);
  EXPECT_NEAR((left + right) / 2.0, rect.CenterPoint().x, 3);
  EXPECT_NEAR((top + bottom) / 2.0, rect.CenterPoint().y, 4);
}

}  // namespace
}  // namespace quellor::test
