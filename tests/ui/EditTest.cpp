// The kit's text field: keys, selection, clipboard, limits and refusals,
// the caret and its blink, the one scrolling line, and the input method's
// composition. All headless; the clipboard is the headless fake.
#include "platform/WindowSystem.h"
#include "tests/ui/EditFixture.h"

#include <limits>
#include <string>
#include <utility>

namespace quellor::test {
namespace {

// One key of a script: a virtual key with modifiers, or text typed.
struct Stroke {
  UINT key = 0;
  UINT modifiers = 0;
  // Decides which kind of stroke this is: when it is set, the text is typed and the key and
  // modifiers are ignored; when it is null, the key is pressed.
  const char* typed = nullptr;
};
Stroke Key(UINT key, UINT modifiers = 0) { return Stroke{key, modifiers, nullptr}; }
// Keeps the pointer and not a copy, so the text has to outlive the case; string literals do.
Stroke Type(const char* text) { return Stroke{0, 0, text}; }

struct KeyCase {
  const char* name;
  const char* text;
  std::size_t caret;  // where the caret starts, no selection
  std::vector<Stroke> strokes;
  const char* expected;
  std::size_t selectionStart;
  std::size_t selectionEnd;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EditKeyTest : public EditTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(EditKeyTest, EditsAtTheCaret) {
  const KeyCase& c = GetParam();
  // Focus() clicks the field and so moves the caret; the text and the caret are set after it to
  // make the start exact.
  Focus();
  Edit().SetText(c.text);
  Edit().SetSel(c.caret, c.caret);
  for (const Stroke& stroke : c.strokes) {
    if (stroke.typed != nullptr) {
      Headless().TypeText(m_dialog, stroke.typed);
    } else {
      Headless().PressKey(m_dialog, stroke.key, stroke.modifiers);
    }
  }
  EXPECT_EQ(Edit().GetText(), c.expected);
  // Both ways of reading the text have to agree, so neither may lag behind after an edit.
  EXPECT_EQ(Edit().GetWindowText(), c.expected) << "the text is the window text, with no mark";
  EXPECT_EQ(Selection(), std::make_pair(c.selectionStart, c.selectionEnd));
  // Keys with nothing to do, such as Backspace at the start, are quietly ignored and bring the
  // dialog no refusal.
  EXPECT_TRUE(Refusals().empty());
}

constexpr UINT kShift = kModifierShift;
constexpr UINT kControl = kModifierControl;

// A plain arrow key with a selection goes to that side of it and no further: from 1 in "abcd" two
// Shift+Right select 1 to 3, and Left then lands on 1, not 2. Shift keeps the end where the
// selection began, so Shift+Left twice from 3 in "abc" gives 1 to 3, and typing "Z" over it leaves
// "aZ" with the caret at 2. Ctrl+Z is among the keys that do nothing, as no case here turns undo
// on.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditKeyTest,
    testing::Values(KeyCase{"TypesAtTheCaret", "abc", 1, {Type("X")}, "aXbc", 2, 2},
                    KeyCase{"LeftTwiceThenType", "abc", 3, {Key(VK_LEFT), Key(VK_LEFT), Type("X")}, "aXbc", 2, 2},
                    KeyCase{"LeftStopsAtTheStart", "ab", 1, {Key(VK_LEFT), Key(VK_LEFT)}, "ab", 0, 0},
                    KeyCase{"RightStopsAtTheEnd", "ab", 1, {Key(VK_RIGHT), Key(VK_RIGHT)}, "ab", 2, 2},
                    KeyCase{"HomeThenType", "abc", 2, {Key(VK_HOME), Type("X")}, "Xabc", 1, 1},
                    KeyCase{"EndThenType", "abc", 0, {Key(VK_END), Type("X")}, "abcX", 4, 4},
                    KeyCase{"BackspaceBeforeTheCaret", "abc", 1, {Key(VK_BACK)}, "bc", 0, 0},
                    KeyCase{"BackspaceAtTheStart", "abc", 0, {Key(VK_BACK)}, "abc", 0, 0},
                    KeyCase{"DeleteAfterTheCaret", "abc", 1, {Key(VK_DELETE)}, "ac", 1, 1},
                    KeyCase{"DeleteAtTheEnd", "abc", 3, {Key(VK_DELETE)}, "abc", 3, 3},
                    KeyCase{"ShiftLeftSelects", "abc", 3, {Key(VK_LEFT, kShift), Key(VK_LEFT, kShift)}, "abc", 1, 3},
                    KeyCase{"TypingReplacesTheSelection",
                            "abc",
                            3,
                            {Key(VK_LEFT, kShift), Key(VK_LEFT, kShift), Type("Z")},
                            "aZ",
                            2,
                            2},
                    KeyCase{"ShiftHomeThenBackspace", "abc", 2, {Key(VK_HOME, kShift), Key(VK_BACK)}, "c", 0, 0},
                    KeyCase{"ShiftEndThenDelete", "abc", 1, {Key(VK_END, kShift), Key(VK_DELETE)}, "a", 1, 1},
                    KeyCase{"LeftCollapsesToTheStart",
                            "abcd",
                            1,
                            {Key(VK_RIGHT, kShift), Key(VK_RIGHT, kShift), Key(VK_LEFT)},
                            "abcd",
                            1,
                            1},
                    KeyCase{"RightCollapsesToTheEnd",
                            "abcd",
                            3,
                            {Key(VK_LEFT, kShift), Key(VK_LEFT, kShift), Key(VK_RIGHT)},
                            "abcd",
                            3,
                            3},
                    KeyCase{"ControlASelectsAll", "abc", 1, {Key('A', kControl)}, "abc", 0, 3},
                    KeyCase{"ControlAThenType", "abc", 1, {Key('A', kControl), Type("q")}, "q", 1, 1},
                    KeyCase{"ControlAThenDelete", "abc", 1, {Key('A', kControl), Key(VK_DELETE)}, "", 0, 0},
                    // Control codes are shortcuts or nothing, never text.
                    KeyCase{"ControlLettersTypeNothing",
                            "ab",
                            2,
                            {Key('B', kControl), Key('Z', kControl), Key('Q', kControl)},
                            "ab",
                            2,
                            2},
                    KeyCase{"ControlCodesTypeNothing", "ab", 2, {Type("\x02\x7f\t\r\n\x1b\x08\x1f")}, "ab", 2, 2},
                    KeyCase{"EscapeAndTabTypeNothing", "ab", 2, {Key(VK_ESCAPE)}, "ab", 2, 2}));

TEST_F(EditTest, ShortTextIsDrawnCentredOnOneLine) {
  Focus();
  Headless().TypeText(m_dialog, "13812345678");
  m_dialog.m_edit2.SetFocus();  // no caret in the picture
  const CRect rect = ControlRect(Edit());
  // Looks 10 pixels beyond the field on each side, so that glyphs drawn outside it would be
  // caught.
  const CRect ink = Ink(10);
  // Without any ink the box is inside out, with left greater than right, and the comparisons below
  // would mean nothing.
  ASSERT_LE(ink.left, ink.right);
  EXPECT_GE(ink.left, rect.left);
  EXPECT_LT(ink.right, rect.right);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, rect.CenterPoint().x, 4);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, rect.CenterPoint().y, 4);
}

TEST_F(EditTest, LongTextStaysOnOneClippedLineThatScrollsToTheCaret) {
  Focus();
  const std::string address = "a.very.long.address.of.a.player@mail.example.com.cn";
  Headless().TypeText(m_dialog, address);
  ASSERT_EQ(Edit().GetText(), address) << "no silent truncation";
  const CRect rect = ControlRect(Edit());
  // Kept to compare with later: End has to bring back exactly this offset after Home has reset it.
  const float atEnd = Edit().GetScrollOffset();
  EXPECT_GT(atEnd, 0) << "scrolled to keep the caret at the end in view";
  CRect ink = Ink(10);
  EXPECT_GE(ink.left, rect.left);
  EXPECT_LT(ink.right, rect.right);
  EXPECT_GE(ink.top, rect.top);
  EXPECT_LT(ink.bottom, rect.bottom) << "one line, no wrapping";
  // The caret bar stays inside the field at the end of the line.
  EXPECT_GE(ink.right, rect.right - 4);

  Headless().PressKey(m_dialog, VK_HOME);
  EXPECT_EQ(Edit().GetScrollOffset(), 0);
  Headless().PressKey(m_dialog, VK_RIGHT);
  // Scrolling follows the caret only when it would leave the field, not at each step.
  EXPECT_EQ(Edit().GetScrollOffset(), 0) << "the caret is still in view";
  Headless().PressKey(m_dialog, VK_END);
  EXPECT_EQ(Edit().GetScrollOffset(), atEnd);
  Headless().PressKey(m_dialog, 'A', kControl);
  Headless().PressKey(m_dialog, VK_DELETE);
  // An offset left over from the long line would push the now empty field's caret out of view.
  EXPECT_EQ(Edit().GetScrollOffset(), 0);
}

TEST_F(EditTest, LimitRefusesVisiblyAndAPasteIsTakenWholeOrNotAtAll) {
  Edit().SetLimitText(11);
  Focus();
  Headless().TypeText(m_dialog, "13812345678");
  ASSERT_EQ(Edit().GetText(), "13812345678");
  // Taken after the accepted text, so that any later push would come from the refused character.
  const int pushes = Pushes(m_dialog);
  Headless().TypeText(m_dialog, "9");
  EXPECT_EQ(Edit().GetText(), "13812345678");
  EXPECT_EQ(Refusals(), (std::vector<Notification>{{kEdit, EN_MAXTEXT}}));
  // The accepted digits made no sound, so the single refusal accounts for the whole count.
  EXPECT_EQ(Headless().Beeps(), 1);
  EXPECT_EQ(Pushes(m_dialog), pushes) << "nothing changed, nothing recomposed";

  // Seven digits and a paste of five: refused whole, not cut to four.
  m_dialog.m_notified.clear();
  // 7 + 5 is 12, one more than the limit.
  Edit().SetText("1381234");
  Clipboard().SetText(ClipboardSelection::Clipboard, "56789");
  Headless().PressKey(m_dialog, 'V', kControl);
  EXPECT_EQ(Edit().GetText(), "1381234");
  EXPECT_EQ(Refusals(), (std::vector<Notification>{{kEdit, EN_MAXTEXT}}));
  // Replacing a selection makes room.
  Edit().SetSel(3, 7);
  // The four selected digits no longer count: 7 - 4 + 5 is 8, and "138" followed by "56789" is
  // what remains.
  Headless().PressKey(m_dialog, 'V', kControl);
  EXPECT_EQ(Edit().GetText(), "13856789");
}

TEST_F(EditTest, AFullLengthAddressIsKeptWhole) {
  Edit().SetLimitText(254);
  Focus();
  // 64 + 1 + 185 + 4 makes 254, the limit exactly, so the "x" typed later is the first character
  // too many.
  const std::string address = std::string(64, 'a') + "@" + std::string(185, 'b') + ".com";
  ASSERT_EQ(address.size(), 254u);
  Headless().TypeText(m_dialog, address);
  EXPECT_EQ(Edit().GetText(), address);
  Headless().TypeText(m_dialog, "x");
  EXPECT_EQ(Edit().GetText(), address);
  EXPECT_EQ(Refusals(), (std::vector<Notification>{{kEdit, EN_MAXTEXT}}));
}

TEST_F(EditTest, TextOutsideAsciiIsRefusedVisibly) {
  Focus();
  Headless().TypeText(m_dialog, "ab");
  struct Row {
    const char* typed;
    bool pasted;
  };
  // Typing and pasting go through the same check. One character outside ASCII turns down the whole
  // text, so the "@qq.com" behind the two Chinese characters does not get in either, and trimming
  // the spaces does not save the full-width letters. However many such characters a text has, it
  // brings one notification and one beep.
  for (const Row& row : {Row{"é", false}, Row{"中", false}, Row{"张三@qq.com", true}, Row{" ｑｑ ", true}}) {
    m_dialog.m_notified.clear();
    // The beep count is never reset, so each row compares with its own start, whereas the
    // notifications can be cleared.
    const int beeps = Headless().Beeps();
    if (row.pasted) {
      Clipboard().SetText(ClipboardSelection::Clipboard, row.typed);
      Headless().PressKey(m_dialog, VK_INSERT, kShift);
    } else {
      Headless().TypeText(m_dialog, row.typed);
    }
    EXPECT_EQ(Edit().GetText(), "ab") << row.typed;
    EXPECT_EQ(Refusals(), (std::vector<Notification>{{kEdit, EN_REFUSEDTEXT}})) << row.typed;
    EXPECT_EQ(Headless().Beeps(), beeps + 1) << row.typed;
  }
}

TEST_F(EditTest, EveryAcceptedChangeIsNotified) {
  Focus();
  Headless().TypeText(m_dialog, "ab");
  Headless().PressKey(m_dialog, VK_BACK);
  Headless().PressKey(m_dialog, VK_LEFT);  // no change of text
  // Two letters typed and one deleted make three changes: TypeText enters its characters one at a
  // time, and each is notified separately. The list is compared whole, so a notification for the
  // arrow key would show.
  EXPECT_EQ(m_dialog.m_notified,
            (std::vector<Notification>{{kEdit, EN_CHANGE}, {kEdit, EN_CHANGE}, {kEdit, EN_CHANGE}}));
}

struct CleanCase {
  const char* pasted;
  const char* inserted;
};

// Needs no dialog: the cleaning is a static function from text to text.
class PasteCleaningTest : public testing::TestWithParam<CleanCase> {};

TEST_P(PasteCleaningTest, LosesLineBreaksSurroundingSpaceAndControlCharacters) {
  EXPECT_EQ(CTranslucentEdit::CleanPastedText(GetParam().pasted), GetParam().inserted);
}

INSTANTIATE_TEST_SUITE_P(Cases, PasteCleaningTest,
                         testing::Values(CleanCase{"a@b.cd", "a@b.cd"}, CleanCase{"  a@b.cd \n", "a@b.cd"},
                                         CleanCase{"\ta@b.cd\r\n", "a@b.cd"},
                                         CleanCase{"138\r\n1234\n5678", "13812345678"},
                                         CleanCase{"my mail@qq.com", "my mail@qq.com"}, CleanCase{"x\x01y\x7fz", "xyz"},
                                         CleanCase{" \n \n ", ""}, CleanCase{"", ""}, CleanCase{"中文 ", "中文"}));

TEST_F(EditTest, ClipboardKeysCopyCutAndPaste) {
  Focus();
  Headless().TypeText(m_dialog, "player@qq.com");
  Headless().PressKey(m_dialog, 'A', kControl);
  Headless().PressKey(m_dialog, 'C', kControl);
  EXPECT_EQ(Clipboard().Text(ClipboardSelection::Clipboard), "player@qq.com");
  EXPECT_EQ(Edit().GetText(), "player@qq.com");

  // Selects the whole line a second way, by Home and Shift+End, before the cut.
  Headless().PressKey(m_dialog, VK_HOME);
  Headless().PressKey(m_dialog, VK_END, kShift);
  Headless().PressKey(m_dialog, 'X', kControl);
  EXPECT_EQ(Edit().GetText(), "");
  EXPECT_EQ(Clipboard().Text(ClipboardSelection::Clipboard), "player@qq.com");

  Clipboard().SetText(ClipboardSelection::Clipboard, "  li.lei@mail.example.cn\n");
  Headless().PressKey(m_dialog, 'V', kControl);
  EXPECT_EQ(Edit().GetText(), "li.lei@mail.example.cn");
  Headless().PressKey(m_dialog, VK_HOME);
  Headless().PressKey(m_dialog, VK_RIGHT, kShift);
  Headless().PressKey(m_dialog, VK_RIGHT, kShift);
  // From here on the older key set is used: Ctrl+Insert copies, Shift+Delete cuts and Shift+Insert
  // pastes. The cut leaves the caret at 0, so the paste restores the address.
  Headless().PressKey(m_dialog, VK_INSERT, kControl);
  EXPECT_EQ(Clipboard().Text(ClipboardSelection::Clipboard), "li");
  Headless().PressKey(m_dialog, VK_DELETE, kShift);
  EXPECT_EQ(Edit().GetText(), ".lei@mail.example.cn");
  Headless().PressKey(m_dialog, VK_INSERT, kShift);
  EXPECT_EQ(Edit().GetText(), "li.lei@mail.example.cn");
  EXPECT_TRUE(Refusals().empty());
}

TEST_F(EditTest, MousePlacesTheCaretDragsASelectionAndDoubleClickSelectsAll) {
  Focus();
  Headless().TypeText(m_dialog, "abcdef");
  const CRect rect = ControlRect(Edit());
  const int y = rect.Height() / 2;
  // The text is centred and narrower than the field, so a click near either edge misses it and
  // goes to the nearest end, 0 or 6.
  Headless().Click(Edit(), CPoint(2, y));
  EXPECT_EQ(Selection(), std::make_pair(std::size_t{0}, std::size_t{0}));
  Headless().Click(Edit(), CPoint(rect.Width() - 2, y));
  EXPECT_EQ(Selection(), std::make_pair(std::size_t{6}, std::size_t{6}));

  Headless().MouseMove(Edit(), CPoint(2, y));
  Headless().MouseDown(Edit(), CPoint(2, y));
  Headless().MouseMove(Edit(), CPoint(rect.Width() / 2, y), 0);
  const auto middle = Selection();
  // Where exactly the middle falls depends on the font, so only its bounds are checked: something
  // is selected, but not everything.
  EXPECT_EQ(middle.first, 0u);
  EXPECT_GT(middle.second, 0u);
  EXPECT_LT(middle.second, 6u);
  // The field goes on following the pointer outside its own rectangle, and a position beyond the
  // edge selects up to the end of the text.
  Headless().MouseMove(Edit(), CPoint(rect.Width() + 40, y), 0);  // past the edge, still held
  Headless().MouseUp(Edit(), CPoint(rect.Width() + 40, y));
  EXPECT_EQ(Selection(), std::make_pair(std::size_t{0}, std::size_t{6}));
  EXPECT_EQ(Clipboard().Text(ClipboardSelection::Primary), "abcdef") << "a mouse selection is offered as primary";

  // Drops the selection made by dragging, which otherwise could pass for the result of the double
  // click.
  Headless().Click(Edit(), CPoint(2, y));
  Headless().DoubleClick(Edit(), CPoint(rect.Width() / 2, y));
  EXPECT_EQ(Selection(), std::make_pair(std::size_t{0}, std::size_t{6}));
}

// The desktop took the pointer in the middle of a drag: the selection made
// so far stays and is offered, and moves afterwards no longer change it.
TEST_F(EditTest, ADragEndsWhereTheDesktopTakesThePointer) {
  Focus();
  Headless().TypeText(m_dialog, "abcdef");
  const CRect rect = ControlRect(Edit());
  const int y = rect.Height() / 2;
  Headless().MouseMove(Edit(), CPoint(2, y));
  Headless().MouseDown(Edit(), CPoint(2, y));
  Headless().MouseMove(Edit(), CPoint(rect.Width() / 2, y), 0);
  const auto selected = Selection();
  ASSERT_GT(selected.second, 0u);
  // Ends the drag without any button release. The field has to finish the selection on this
  // signal, since a release may never reach it.
  CWindowSystem::Get().Input().CaptureTakenAway(m_dialog.m_hWnd);
  Headless().MouseMove(Edit(), CPoint(rect.Width() - 2, y), 0);
  EXPECT_EQ(Selection(), selected);
  // The drag began at index 0, so the selected text is the first selected.second characters.
  EXPECT_EQ(Clipboard().Text(ClipboardSelection::Primary), std::string("abcdef").substr(0, selected.second));
}

TEST_F(EditTest, SelectedTextIsOfferedAsPrimaryAndTheMiddleButtonPastesIt) {
  Focus();
  Headless().TypeText(m_dialog, "abc");
  // Selecting by keys offers the text as well, and each change of the selection replaces the
  // offer: first "c", then "abc".
  Headless().PressKey(m_dialog, VK_LEFT, kShift);
  EXPECT_EQ(Clipboard().Text(ClipboardSelection::Primary), "c");
  Headless().PressKey(m_dialog, 'A', kControl);
  EXPECT_EQ(Clipboard().Text(ClipboardSelection::Primary), "abc");

  // Pasted into the other field where the button is: at its start here.
  Clipboard().SetText(ClipboardSelection::Primary, "13800138000");
  m_dialog.m_edit2.SetText("x");
  // At x = 1 the button is left of the centred "x", so the number goes in before it. The field did
  // not have the focus; the click brings it.
  Headless().MiddleClick(m_dialog.m_edit2, CPoint(1, ControlRect(m_dialog.m_edit2).Height() / 2));
  EXPECT_EQ(CWnd::GetFocus(), &m_dialog.m_edit2);
  EXPECT_EQ(m_dialog.m_edit2.GetText(), "13800138000x");
}

TEST_F(EditTest, WithoutAPrimarySelectionNothingIsOfferedOrPasted) {
  // Switched off before anything is selected, so that no earlier offer is there to be found.
  Clipboard().SetHasPrimarySelection(false);
  Focus();
  Headless().TypeText(m_dialog, "abc");
  Headless().PressKey(m_dialog, 'A', kControl);
  EXPECT_EQ(Clipboard().Text(ClipboardSelection::Primary), std::nullopt);
  // Puts text there all the same, to show that the middle button does not even look for it.
  Clipboard().SetText(ClipboardSelection::Primary, "zzz");
  // ControlRect() is in the dialog's coordinates, while a click on the field takes its own;
  // subtracting the top left corner converts the one to the other.
  Headless().MiddleClick(Edit(), ControlRect(Edit()).CenterPoint() - ControlRect(Edit()).TopLeft());
  EXPECT_EQ(Edit().GetText(), "abc");
}

TEST_F(EditTest, CaretIsDrawnOnlyWhileFocused) {
  EXPECT_EQ(Ink(0).right, -1) << "an empty unfocused field draws nothing";
  Focus();
  EXPECT_TRUE(Edit().IsCaretShown());
  const CRect caret = Ink(0);
  ASSERT_LE(caret.left, caret.right);
  // Ink() includes its right edge, so a difference of 1 means two columns of pixels at most.
  EXPECT_LE(caret.right - caret.left, 1) << "a thin bar";
  EXPECT_NEAR((caret.left + caret.right) / 2.0, ControlRect(Edit()).CenterPoint().x, 2) << "centred, as the text";
  EXPECT_GT(caret.bottom - caret.top, 8);
  m_dialog.m_edit2.SetFocus();
  EXPECT_FALSE(Edit().IsCaretShown());
  EXPECT_EQ(Ink(0).right, -1);
}

TEST_F(EditTest, CaretBlinksWhileFocusedAndStopsWhenIdle) {
  CWindowSystem& system = CWindowSystem::Get();
  constexpr auto kNoTimer = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(system.NextTimerDue(), kNoTimer) << "no timer before a field has the focus";
  Focus();
  EXPECT_TRUE(Edit().IsCaretShown());
  Headless().AdvanceClock(CTranslucentEdit::kBlinkIntervalMs);
  EXPECT_FALSE(Edit().IsCaretShown());
  Headless().AdvanceClock(CTranslucentEdit::kBlinkIntervalMs);
  EXPECT_TRUE(Edit().IsCaretShown());

  // Typing restarts the idle time; ten seconds after it the caret is steady
  // and nothing runs or recomposes.
  Headless().AdvanceClock(5000);
  Headless().TypeText(m_dialog, "a");
  // Together with the second below this is the full timeout, counted from the typed letter. More
  // than 5000 ms had already passed since the click, so if typing did not restart the count, the
  // timer would be gone by the check that follows.
  Headless().AdvanceClock(CTranslucentEdit::kBlinkTimeoutMs - 1000);
  EXPECT_NE(system.NextTimerDue(), kNoTimer);
  Headless().AdvanceClock(1000);
  // The timeout leaves the caret showing, whatever phase the blink was in; a caret left hidden
  // would make the focused field look idle.
  EXPECT_TRUE(Edit().IsCaretShown());
  EXPECT_EQ(system.NextTimerDue(), kNoTimer);
  const int pushes = Pushes(m_dialog);
  Headless().AdvanceClock(60000);
  EXPECT_EQ(Pushes(m_dialog), pushes);

  // A key blinks it again; losing the focus stops it.
  Headless().PressKey(m_dialog, VK_LEFT);
  EXPECT_NE(system.NextTimerDue(), kNoTimer);
  m_dialog.m_buttonA.SetFocus();
  EXPECT_EQ(system.NextTimerDue(), kNoTimer);
}

TEST_F(EditTest, CompositionShowsAtTheCaretAndACommitEntersAsTyping) {
  Focus();
  Headless().TypeText(m_dialog, "ab");
  Headless().PressKey(m_dialog, VK_LEFT);
  // Measured with the caret already between the two letters, so the growth below comes from the
  // composition alone.
  const CRect before = Ink(0);
  Headless().Compose(m_dialog, "u4e2d");
  EXPECT_EQ(Edit().GetText(), "ab") << "a composition is not text yet";
  EXPECT_EQ(Edit().GetComposition().text, "u4e2d");
  const CRect composing = Ink(0);
  EXPECT_GT(composing.right - composing.left, before.right - before.left + 20);
  EXPECT_GT(composing.bottom, before.bottom - 1) << "underlined";

  // The composition ends first and the committed text then arrives like typed characters, so it
  // goes in at the caret between "a" and "b".
  Headless().Compose(m_dialog, "");
  Headless().TypeText(m_dialog, "@");
  EXPECT_EQ(Edit().GetText(), "a@b");
  Headless().Compose(m_dialog, "zhong");
  Headless().Compose(m_dialog, "");
  Headless().TypeText(m_dialog, "中");
  EXPECT_EQ(Edit().GetText(), "a@b");
  // Just one refusal, for the committed character: the Latin letters shown while composing are
  // neither inserted nor checked.
  EXPECT_EQ(Refusals(), (std::vector<Notification>{{kEdit, EN_REFUSEDTEXT}}));
}

TEST_F(EditTest, TheInputMethodLearnsOfTheFieldItsCaretAndItsPurpose) {
  const HeadlessWindowState* state = Headless().State(m_dialog);
  ASSERT_NE(state, nullptr);
  EXPECT_FALSE(state->textInput.has_value()) << "no field focused: no input method";
  EXPECT_EQ(state->textInputStarts, 0);
  // Set before the field has the focus; the input method is told of it when the focus arrives.
  Edit().SetInputPurpose(InputPurpose::Email);
  m_dialog.m_buttonA.SetFocus();
  EXPECT_FALSE(state->textInput.has_value()) << "a button takes no text";

  Focus();
  ASSERT_TRUE(state->textInput.has_value());
  EXPECT_EQ(state->textInput->purpose, InputPurpose::Email);
  const CRect field = ControlRect(Edit());
  // A copy, because the recorded caret moves on with the typing below and is compared with this
  // one.
  const CRect first = state->textInput->caret;
  EXPECT_TRUE(field.PtInRect(first.TopLeft()));
  EXPECT_GT(first.Height(), 8);
  Headless().TypeText(m_dialog, "abc");
  EXPECT_GT(state->textInput->caret.left, first.left) << "the caret moved right";

  m_dialog.m_buttonA.SetFocus();
  EXPECT_FALSE(state->textInput.has_value());
  m_dialog.m_edit2.SetInputPurpose(InputPurpose::Phone);
  m_dialog.m_edit2.SetFocus();
  ASSERT_TRUE(state->textInput.has_value());
  EXPECT_EQ(state->textInput->purpose, InputPurpose::Phone);
  // One start for each time a field took the focus. Typing and moving the caret update the running
  // input method and do not start it again.
  EXPECT_EQ(state->textInputStarts, 2);
}

}  // namespace
}  // namespace quellor::test
