// The kit's text field beside the desktop's own, on either desktop's
// conventions: words by keys and clicks, the context menu, dropped text,
// undo, a pasted phone number, read-only, and the caret of an inactive
// window. All headless.
#include "tests/ui/EditFixture.h"

#include "platform/WindowSystem.h"
#include "res/Texts.h"

#include <limits>
#include <string>
#include <vector>

namespace quellor::test {
namespace {

// Runs the field under two sets of desktop conventions, which the tests hand to the headless
// backend, and checks that words, clicks, menus and undo follow the set in force. Input goes in
// through Headless() or the input router, and the results are read from the field, the fake
// clipboard and the recorded window state. The clock moves only when a test advances it, so clicks
// made without an advance between them count as one series. Later tests cover drops, phone
// numbers, read-only fields and inactive windows.
constexpr UINT kShift = kModifierShift;
constexpr UINT kControl = kModifierControl;

// The default member values stand for GTK, so a changed default in DesktopConventions changes what
// these tests expect of it.
DesktopConventions GtkConventions() { return {}; }
DesktopConventions WindowsConventions() {
  DesktopConventions windows;
  windows.contextMenuOnPress = false;
  windows.wordMovesToWordEnd = false;
  windows.textUndo = true;
  windows.doubleClickMs = 500;
  windows.doubleClickDistance = 2;
  return windows;
}

class EditDesktopTest : public EditTest {
 protected:
  void UseConventions(const DesktopConventions& conventions) { Headless().Backend().SetConventions(conventions); }
  // Clicks its way from the left edge until the caret lands beyond the character, which happens
  // once x passes the character's middle, and steps back 2 pixels to stay on it. For index 12 that
  // is the first x giving caret 13. The clicks move the focus, the caret and the selection and
  // count towards a click series, so callers let time pass before they click again.
  CPoint FieldPoint(std::size_t characterIndex) {
    // Text that fits is centred: find the character's middle by its place
    // among the caret stops the field hit-tests with.
    const CRect rect = ControlRect(Edit());
    const int y = rect.Height() / 2;
    for (int x = 0; x < rect.Width(); ++x) {
      Headless().Click(Edit(), CPoint(x, y));
      if (Edit().GetCaretIndex() > characterIndex) return CPoint(x - 2, y);
    }
    // No stop lies beyond the character: the last pixel inside the field has to do.
    return CPoint(rect.Width() - 1, y);
  }
  // The menu's items as "text" or "-text" (disabled), separators as "|".
  std::vector<std::string> MenuItems() {
    std::vector<std::string> items;
    const HeadlessWindowState::Menu* menu = Headless().Menu(m_dialog);
    // No open menu gives an empty list, so front() on the result needs a check first.
    if (menu == nullptr) return items;
    for (const PopupMenuItem& item : menu->items) {
      items.push_back(item.id == 0 ? "|" : (item.enabled ? "" : "-") + item.text);
    }
    return items;
  }
  std::string Shown(const char* text) { return text; }
  std::string Greyed(const char* text) { return std::string("-") + text; }
};

struct WordKeyCase {
  const char* name;
  bool windows;
  std::size_t caret;
  std::vector<std::pair<UINT, UINT>> keys;  // key and modifiers
  const char* expected;
  std::size_t selectionStart, selectionEnd;
};
// googletest finds this by the argument's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const WordKeyCase& c, std::ostream* os) { *os << c.name; }

class EditWordKeyTest : public EditDesktopTest, public testing::WithParamInterface<WordKeyCase> {};

TEST_P(EditWordKeyTest, MovesAndDeletesByWords) {
  const WordKeyCase& c = GetParam();
  UseConventions(c.windows ? WindowsConventions() : GtkConventions());
  // The focus comes first because it is given by a click, which would move a caret placed earlier.
  Focus();
  Edit().SetText("li.ming@my-mail.com");
  Edit().SetSel(c.caret, c.caret);
  for (const auto& [key, modifiers] : c.keys) Headless().PressKey(m_dialog, key, modifiers);
  EXPECT_EQ(Edit().GetText(), c.expected);
  EXPECT_EQ(Selection(), std::make_pair(c.selectionStart, c.selectionEnd));
}

// The words of "li.ming@my-mail.com" start at 0, 3, 8, 11 and 16. GTK skips punctuation and stops
// at a word's end, so two steps from 0 reach 2 and 7. On Windows a mark is a stop of its own: two
// steps reach only 3, and Ctrl+Delete at 7 takes just the "@" where GTK takes "@my". Backwards,
// both steps from 19 go to word starts, 16 and then 11. With a selection, Ctrl+Delete removes that
// and no more: the "m" at 3 goes, "ing" stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditWordKeyTest,
    testing::Values(
        WordKeyCase{"GtkControlRightToTheWordsEnd", false, 0, {{VK_RIGHT, kControl}}, "li.ming@my-mail.com", 2, 2},
        WordKeyCase{"GtkControlRightTwice",
                    false,
                    0,
                    {{VK_RIGHT, kControl}, {VK_RIGHT, kControl}},
                    "li.ming@my-mail.com",
                    7,
                    7},
        WordKeyCase{"WindowsControlRightToTheNextStart",
                    true,
                    0,
                    {{VK_RIGHT, kControl}, {VK_RIGHT, kControl}},
                    "li.ming@my-mail.com",
                    3,
                    3},
        WordKeyCase{"ControlLeftToTheWordsStart", false, 10, {{VK_LEFT, kControl}}, "li.ming@my-mail.com", 8, 8},
        WordKeyCase{"ShiftControlLeftSelectsTheDomain",
                    false,
                    19,
                    {{VK_LEFT, kControl | kShift}, {VK_LEFT, kControl | kShift}},
                    "li.ming@my-mail.com",
                    11,
                    19},
        WordKeyCase{
            "ShiftControlRightSelectsAWord", true, 8, {{VK_RIGHT, kControl | kShift}}, "li.ming@my-mail.com", 8, 10},
        WordKeyCase{
            "ControlBackspaceDeletesTheWordBefore", false, 15, {{VK_BACK, kControl}}, "li.ming@my-.com", 11, 11},
        WordKeyCase{"GtkControlDeleteToTheWordsEnd", false, 7, {{VK_DELETE, kControl}}, "li.ming-mail.com", 7, 7},
        WordKeyCase{"WindowsControlDeleteToTheNextStart", true, 7, {{VK_DELETE, kControl}}, "li.mingmy-mail.com", 7, 7},
        WordKeyCase{
            "ControlBackspaceAtTheStartDeletesNothing", false, 0, {{VK_BACK, kControl}}, "li.ming@my-mail.com", 0, 0},
        WordKeyCase{"ControlDeleteTakesTheSelectionFirst",
                    false,
                    3,
                    {{VK_RIGHT, kShift}, {VK_DELETE, kControl}},
                    "li.ing@my-mail.com",
                    3,
                    3}),
    [](const testing::TestParamInfo<WordKeyCase>& info) { return std::string(info.param.name); });

TEST_F(EditDesktopTest, DoubleClickSelectsAWordAndTripleClickTheWholeLine) {
  for (const DesktopConventions& conventions : {GtkConventions(), WindowsConventions()}) {
    UseConventions(conventions);
    Focus();
    Edit().SetText("li.ming@my-mail.com");
    // Found anew in each round and only after SetText, since centred text moves with its length.
    const CPoint onMail = FieldPoint(12);
    // Keeps the clicks FieldPoint just made from joining the double click as earlier members of
    // its series.
    Headless().AdvanceClock(1000);
    Headless().DoubleClick(Edit(), onMail);
    EXPECT_EQ(Selection(), std::make_pair(std::size_t{11}, std::size_t{15})) << "the word under the pointer";
    EXPECT_EQ(Clipboard().Text(ClipboardSelection::Primary), "mail");
    Headless().Click(Edit(), onMail);
    EXPECT_EQ(Selection(), std::make_pair(std::size_t{0}, std::size_t{19})) << "the third click: the whole line";

    // A third press too late, or too far away, is a click of its own.
    Headless().AdvanceClock(1000);
    Headless().DoubleClick(Edit(), onMail);
    // One millisecond past the interval, as the distance below is one pixel past its bound: the
    // smallest misses that must break the series.
    Headless().AdvanceClock(conventions.doubleClickMs + 1);
    Headless().Click(Edit(), onMail);
    EXPECT_EQ(Selection().second - Selection().first, 0u);
    Headless().AdvanceClock(1000);
    Headless().DoubleClick(Edit(), onMail);
    Headless().Click(Edit(), onMail + CPoint(conventions.doubleClickDistance + 1, 0));
    EXPECT_EQ(Selection().second - Selection().first, 0u);
    // The next round begins with a click, which must not continue this series.
    Headless().AdvanceClock(1000);
  }
}

TEST_F(EditDesktopTest, RightButtonOpensTheMenuOnThePressOrTheReleaseAsTheDesktopDoes) {
  for (const bool windows : {false, true}) {
    SCOPED_TRACE(windows ? "Windows" : "GTK");
    UseConventions(windows ? WindowsConventions() : GtkConventions());
    // The focus starts elsewhere, so that the press can be seen to bring it.
    m_dialog.m_edit2.SetFocus();
    CInputRouter& input = CWindowSystem::Get().Input();
    const CPoint point = ControlRect(Edit()).CenterPoint();
    input.PointerMove(m_dialog.m_hWnd, point, 0);
    input.RightButton(m_dialog.m_hWnd, point, true, 0);
    EXPECT_EQ(CWnd::GetFocus(), &Edit()) << "the press focuses the field";
    EXPECT_EQ(Headless().Menu(m_dialog) != nullptr, !windows);
    input.RightButton(m_dialog.m_hWnd, point, false, 0);
    ASSERT_NE(Headless().Menu(m_dialog), nullptr);
    EXPECT_EQ(Headless().Menu(m_dialog)->owner, Edit().m_hWnd);
    EXPECT_EQ(Headless().Menu(m_dialog)->client, point) << "where the pointer is";
    // The count runs on through both rounds, 1 after GTK's and 2 after Windows', so it also shows
    // that GTK's release opened no second menu.
    EXPECT_EQ(Headless().State(m_dialog)->menusShown, windows ? 2 : 1);
    // A menu left open would be taken for one opened by the next round's press.
    Headless().DismissMenu(m_dialog);
  }
}

TEST_F(EditDesktopTest, MenuItemsAreEnabledAsTheyApplyAndDoWhatTheySay) {
  Focus();
  Headless().TypeText(m_dialog, "player@qq.com");
  Clipboard().Clear();
  Headless().RightClick(Edit(), CPoint(5, 5));
  const std::vector<std::string> nothingSelected{
      Greyed(texts::kMenuCut),     Greyed(texts::kMenuCopy), Greyed(texts::kMenuPaste), Greyed(texts::kMenuDelete), "|",
      Shown(texts::kMenuSelectAll)};
  EXPECT_EQ(MenuItems(), nothingSelected) << "GTK's entry has no undo; the clipboard holds nothing";
  EXPECT_FALSE(Headless().ChooseMenuItem(m_dialog, "粘贴(P)"));

  Headless().RightClick(Edit(), CPoint(5, 5));
  ASSERT_TRUE(Headless().ChooseMenuItem(m_dialog, "全选(A)"));
  EXPECT_EQ(Selection(), std::make_pair(std::size_t{0}, std::size_t{13}));
  Headless().RightClick(Edit(), CPoint(5, 5));
  // The right click left the selection alone. With all 13 characters selected, Select All has
  // nothing to add and is greyed, while the clipboard is still empty until the cut below fills it.
  EXPECT_EQ(MenuItems(),
            (std::vector<std::string>{Shown(texts::kMenuCut), Shown(texts::kMenuCopy), Greyed(texts::kMenuPaste),
                                      Shown(texts::kMenuDelete), "|", Greyed(texts::kMenuSelectAll)}));
  ASSERT_TRUE(Headless().ChooseMenuItem(m_dialog, "剪切(T)"));
  EXPECT_EQ(Edit().GetText(), "");
  EXPECT_EQ(Clipboard().Text(ClipboardSelection::Clipboard), "player@qq.com");

  Headless().RightClick(Edit(), CPoint(5, 5));
  ASSERT_TRUE(Headless().ChooseMenuItem(m_dialog, "粘贴(P)"));
  EXPECT_EQ(Edit().GetText(), "player@qq.com");
  Edit().SetSel(0, 7);
  Headless().RightClick(Edit(), CPoint(5, 5));
  ASSERT_TRUE(Headless().ChooseMenuItem(m_dialog, "删除(D)"));
  EXPECT_EQ(Edit().GetText(), "qq.com");
  Edit().SetSel(0, 2);
  Headless().RightClick(Edit(), CPoint(5, 5));
  ASSERT_TRUE(Headless().ChooseMenuItem(m_dialog, "复制(C)"));
  EXPECT_EQ(Clipboard().Text(ClipboardSelection::Clipboard), "qq");
}

TEST_F(EditDesktopTest, TheMenuKeyAndShiftF10OpenTheMenuAtTheCaret) {
  Focus();
  Headless().TypeText(m_dialog, "ab");
  // Written 0u so that both pairs have the same type; a braced list of two different types could
  // not be looped over.
  for (const auto& [key, modifiers] : {std::pair{VK_APPS, 0u}, std::pair{VK_F10, kShift}}) {
    Headless().PressKey(m_dialog, key, modifiers);
    const HeadlessWindowState::Menu* menu = Headless().Menu(m_dialog);
    ASSERT_NE(menu, nullptr) << key;
    const CRect field = ControlRect(Edit());
    // PtInRect leaves out the bottom edge, so a menu placed exactly there is tested one pixel
    // higher.
    EXPECT_TRUE(field.PtInRect(menu->client - CPoint(0, 1))) << "just below the caret, inside the field";
    EXPECT_GT(menu->client.x, field.CenterPoint().x) << "at the end of the text";
    Headless().DismissMenu(m_dialog);
  }
  Headless().PressKey(m_dialog, VK_F10);
  EXPECT_EQ(Headless().Menu(m_dialog), nullptr) << "F10 alone is no menu key";
}

// Undo is one step deep and swaps: the first Ctrl+Z brings "abc" back, the second returns to "ab".
// Typing "xyz" then gives "abxyz", and a single undo removes all three characters and puts the
// caret back at 2.
TEST_F(EditDesktopTest, OnWindowsControlZUndoesTheLastEditAndTheMenuOffersIt) {
  UseConventions(WindowsConventions());
  Focus();
  Headless().TypeText(m_dialog, "abc");
  Headless().PressKey(m_dialog, VK_BACK);
  Headless().PressKey(m_dialog, 'Z', kControl);
  EXPECT_EQ(Edit().GetText(), "abc") << "the Backspace undone";
  Headless().PressKey(m_dialog, 'Z', kControl);
  EXPECT_EQ(Edit().GetText(), "ab") << "and the undo undone, as the edit control does";
  Headless().PressKey(m_dialog, VK_END);
  Headless().TypeText(m_dialog, "xyz");
  Headless().PressKey(m_dialog, 'Z', kControl);
  EXPECT_EQ(Edit().GetText(), "ab") << "the characters typed in a row are one edit";
  EXPECT_EQ(Selection(), std::make_pair(std::size_t{2}, std::size_t{2}));

  Clipboard().SetText(ClipboardSelection::Clipboard, "@qq.com");
  Headless().PressKey(m_dialog, 'V', kControl);
  Headless().RightClick(Edit(), CPoint(5, 5));
  ASSERT_FALSE(MenuItems().empty());
  EXPECT_EQ(MenuItems().front(), Shown(texts::kMenuUndo));
  ASSERT_TRUE(Headless().ChooseMenuItem(m_dialog, "撤消(U)"));
  EXPECT_EQ(Edit().GetText(), "ab");

  Edit().SetText("new");
  EXPECT_FALSE(Edit().CanUndo()) << "a text set by the program starts afresh";
  Headless().RightClick(Edit(), CPoint(5, 5));
  EXPECT_EQ(MenuItems().front(), Greyed(texts::kMenuUndo));
}

TEST_F(EditDesktopTest, GtksEntryHasNoUndo) {
  Focus();
  Headless().TypeText(m_dialog, "abc");
  Headless().PressKey(m_dialog, 'Z', kControl);
  EXPECT_EQ(Edit().GetText(), "abc");
}

TEST_F(EditDesktopTest, DroppedTextIsPastedWhereItLands) {
  Edit().SetText("@qq.com");
  m_dialog.m_edit2.SetFocus();
  // At x = 1 the pointer is left of the centred text, so the drop goes in at index 0.
  ASSERT_TRUE(Headless().DropText(Edit(), CPoint(1, ControlRect(Edit()).Height() / 2), "  player\n"));
  EXPECT_EQ(Edit().GetText(), "player@qq.com") << "cleaned as a paste, at the start where it landed";
  EXPECT_EQ(CWnd::GetFocus(), &Edit());
  EXPECT_FALSE(Headless().DropText(Edit(), CPoint(1, 5), "张三")) << "refused as a paste would be";
  EXPECT_EQ(Edit().GetText(), "player@qq.com");
  EXPECT_FALSE(Headless().DropText(m_dialog, CPoint(2, 2), "x")) << "the background takes nothing";
}

TEST_F(EditDesktopTest, APhoneFieldTakesANumberAsContactCardsWriteIt) {
  Edit().SetLimitText(11);
  Edit().SetInputPurpose(InputPurpose::Phone);
  // Both fields share the limit, which leaves the purpose as the only difference between them.
  m_dialog.m_edit2.SetLimitText(11);
  Focus();
  for (const char* pasted : {"+86 138 0013 8000", "138-0013-8000", "0086 138 0013 8000"}) {
    Edit().SetText("");
    Clipboard().SetText(ClipboardSelection::Clipboard, pasted);
    Headless().PressKey(m_dialog, 'V', kControl);
    EXPECT_EQ(Edit().GetText(), "13800138000") << pasted;
  }
  // The spaces, hyphens and country prefix go before the length is checked: "+86 138 0013 8000"
  // has 17 characters, yet its 11 digits fit.
  EXPECT_TRUE(Refusals().empty());
  // A field for other text takes it as it is, and this one is too long.
  m_dialog.m_edit2.SetFocus();
  // The clipboard still holds the last number of the loop, 18 characters against a limit of 11.
  Headless().PressKey(m_dialog, 'V', kControl);
  EXPECT_EQ(m_dialog.m_edit2.GetText(), "");
  EXPECT_EQ(Refusals(), (std::vector<Notification>{{kEdit2, EN_MAXTEXT}}));
}

TEST_F(EditDesktopTest, AReadOnlyFieldRefusesEveryEditButSelectsAndCopies) {
  UseConventions(WindowsConventions());
  Focus();
  Headless().TypeText(m_dialog, "player@qq.com");
  const HeadlessWindowState* state = Headless().State(m_dialog);
  ASSERT_TRUE(state->textInput.has_value());
  Edit().SetReadOnly(true);
  EXPECT_FALSE(Edit().IsCaretShown());
  EXPECT_FALSE(state->textInput.has_value()) << "no input method for a field that takes no text";
  m_dialog.m_notified.clear();
  // With something to paste, a paste that fails can only have been refused.
  Clipboard().SetText(ClipboardSelection::Clipboard, "x");

  int beeps = Headless().Beeps();
  // Expects exactly one more beep than at the last call, so it has to follow each refused attempt
  // directly; a stray beep from any step between would upset the count.
  const auto refused = [&](const char* what) {
    EXPECT_EQ(Edit().GetText(), "player@qq.com") << what;
    EXPECT_EQ(Headless().Beeps(), ++beeps) << what << ": the refusal is heard";
  };
  Headless().TypeText(m_dialog, "z");
  refused("typing");
  Headless().PressKey(m_dialog, VK_BACK);
  refused("Backspace");
  // From the end of the text Ctrl+Delete would find nothing to delete, and its refusal would prove
  // less.
  Headless().PressKey(m_dialog, VK_HOME);
  Headless().PressKey(m_dialog, VK_DELETE, kControl);
  refused("Ctrl+Delete");
  Headless().PressKey(m_dialog, 'V', kControl);
  refused("a paste");
  Headless().PressKey(m_dialog, 'Z', kControl);
  refused("an undo");
  EXPECT_FALSE(Headless().DropText(Edit(), CPoint(2, 5), "x"));
  refused("a drop");
  Headless().Compose(m_dialog, "zhong");
  EXPECT_EQ(Edit().GetComposition().text, "");

  // Selecting and copying still work, and the menu offers only them.
  Headless().PressKey(m_dialog, VK_RIGHT, kControl | kShift);
  EXPECT_EQ(Selection(), std::make_pair(std::size_t{0}, std::size_t{6}));
  Headless().PressKey(m_dialog, 'X', kControl);
  refused("a cut");
  Headless().PressKey(m_dialog, 'C', kControl);
  EXPECT_EQ(Clipboard().Text(ClipboardSelection::Clipboard), "player");
  Headless().RightClick(Edit(), CPoint(5, 5));
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{Greyed(texts::kMenuUndo), "|", Greyed(texts::kMenuCut),
                                                   Shown(texts::kMenuCopy), Greyed(texts::kMenuPaste),
                                                   Greyed(texts::kMenuDelete), "|", Shown(texts::kMenuSelectAll)}));
  Headless().DismissMenu(m_dialog);
  EXPECT_TRUE(m_dialog.m_notified.empty()) << "no change, nothing for the dialog to hear";

  // Editable again: the caret and the input method are back.
  Edit().SetReadOnly(false);
  EXPECT_TRUE(Edit().IsCaretShown());
  EXPECT_TRUE(state->textInput.has_value());
  Headless().TypeText(m_dialog, "x");
  // "player" was still selected, so the typed "x" replaces it.
  EXPECT_EQ(Edit().GetText(), "x@qq.com");
}

// Its text shows with less contrast against the field's background.
TEST_F(EditDesktopTest, AReadOnlyFieldLooksIt) {
  Edit().SetText("13800138000");
  // Takes the caret out of the picture, whose pixels would add to the contrast.
  m_dialog.m_buttonA.SetFocus();
  const CRect field = ControlRect(Edit());
  const CReference background({{kBackgroundId, 0, 0}});
  // Adds up how far one colour channel, bits 8 to 15, differs from the bare background over the
  // whole field. Both measurements use the same text, so a lower sum means fainter glyphs.
  const auto contrast = [&] {
    long total = 0;
    for (int y = field.top; y < field.bottom; ++y) {
      for (int x = field.left; x < field.right; ++x) {
        const int shown = static_cast<int>((Headless().PushedPixel(m_dialog, x, y) >> 8) & 0xFF);
        total += std::abs(shown - static_cast<int>((background.Pixel(x, y) >> 8) & 0xFF));
      }
    }
    return total;
  };
  const long editable = contrast();
  Edit().SetReadOnly(true);
  const long readOnly = contrast();
  EXPECT_GT(editable, 0);
  EXPECT_LT(readOnly, editable * 3 / 4) << "dimmed";
  EXPECT_GT(readOnly, editable / 4) << "still to be read";
}

TEST_F(EditDesktopTest, TheCaretHidesAndStopsWhileAnotherWindowIsActive) {
  CWindowSystem& system = CWindowSystem::Get();
  // The value NextTimerDue() returns when no timer is running.
  constexpr auto kNoTimer = std::numeric_limits<std::uint64_t>::max();
  Focus();
  ASSERT_TRUE(Edit().IsCaretShown());
  Headless().SetActive(m_dialog, false);
  EXPECT_FALSE(Edit().IsCaretShown());
  EXPECT_EQ(CWnd::GetFocus(), &Edit()) << "the field keeps the focus";
  EXPECT_EQ(system.NextTimerDue(), kNoTimer) << "no blink while inactive";
  const int pushes = Pushes(m_dialog);
  Headless().AdvanceClock(5000);
  EXPECT_EQ(Pushes(m_dialog), pushes);
  // Ink() starts its box with right at -1, which stays only if no pixel differs from the
  // background; the field is empty, so a caret is all there could be.
  EXPECT_EQ(Ink(0).right, -1) << "no caret bar drawn";

  Headless().SetActive(m_dialog, true);
  EXPECT_TRUE(Edit().IsCaretShown());
  EXPECT_NE(system.NextTimerDue(), kNoTimer);
  Headless().AdvanceClock(CTranslucentEdit::kBlinkIntervalMs);
  EXPECT_FALSE(Edit().IsCaretShown()) << "blinking again";
}

}  // namespace
}  // namespace quellor::test
