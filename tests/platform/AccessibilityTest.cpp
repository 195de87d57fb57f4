// What assistive technology is told about a dialog's windows: the
// description each control gives of itself, the changes the framework
// reports to the backend, and the click and focus requests.
#include "TestDialogs.h"

#include "platform/Accessibility.h"
#include "platform/WindowSystem.h"

#include <utility>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Pair;

namespace quellor::test {
namespace {

using AccessibilityTest = HeadlessTest;

// The control's window, with an object or without (the default button).
HWND Item(const CDialog& dialog, int id) {
  HWND window = nullptr;
  dialog.GetDlgItem(id, &window);
  return window;
}

using ChangeList = std::vector<std::pair<HWND, AccessibleChange>>;

// The changes reported to `window`'s top-level backend from its
// construction on.
class CChangesFrom {
 public:
  CChangesFrom(CHeadlessDriver& headless, const CWnd& window)
      : m_headless(headless), m_window(window), m_start(All().size()) {}
  ChangeList operator()() const {
    const ChangeList& all = All();
    return ChangeList(all.begin() + static_cast<std::ptrdiff_t>(m_start), all.end());
  }

 private:
  const ChangeList& All() const { return m_headless.State(m_window)->accessibleChanges; }

  CHeadlessDriver& m_headless;
  const CWnd& m_window;
  std::size_t m_start;
};

TEST_F(AccessibilityTest, EachControlDescribesItselfByItsClassTextAndState) {
  struct Row {
    int id;
    AccessibleRole role;
    const char* name;
    CRect bounds;
    bool enabled;
    bool focusable;
    bool clickable;
  };
  const Row rows[] = {
      {1001, AccessibleRole::PushButton, "Push", kButtonRect, true, true, true},
      {1002, AccessibleRole::Entry, "", kEditRect, true, true, false},
      {1003, AccessibleRole::Label, "Label", kStaticRect, true, false, false},
      {1004, AccessibleRole::PushButton, "Off", kDisabledRect, false, false, true},
      {1005, AccessibleRole::PushButton, "Default", kDefaultRect, true, true, true},
  };
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const AccessibleDescription description = DescribeAccessible(Item(dialog, row.id));
    EXPECT_EQ(description.role, row.role);
    EXPECT_EQ(description.name, row.name);
    EXPECT_EQ(description.bounds, row.bounds) << "in the dialog's client pixels, wherever the dialog is";
    EXPECT_TRUE(description.visible);
    EXPECT_EQ(description.enabled, row.enabled);
    EXPECT_EQ(description.focusable, row.focusable);
    EXPECT_EQ(description.clickable, row.clickable);
  }
  const AccessibleDescription window = DescribeAccessible(dialog.m_hWnd);
  EXPECT_EQ(window.role, AccessibleRole::Dialog);
  EXPECT_TRUE(window.visible);
  EXPECT_EQ(AccessibleChildren(dialog.m_hWnd).size(), 6u) << "every control of the template";
}

// Screen readers read a window in the order of its accessible children,
// which is the order the user sees, not the template's.
TEST_F(AccessibilityTest, ChildrenComeInReadingOrderRowByRow) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // Template order: 1001 1002 1003 1004 1005 1006; 1004 and 1005 stand to
  // the right of 1001 and 1002.
  const auto order = [&dialog] {
    std::vector<int> ids;
    for (HWND child : AccessibleChildren(dialog.m_hWnd)) ids.push_back(child->id);
    return ids;
  };
  EXPECT_THAT(order(), ElementsAre(1001, 1004, 1002, 1005, 1003, 1006));
  dialog.GetDlgItem(1006)->MoveWindow(200, 0, 40, 10);
  EXPECT_THAT(order(), ElementsAre(1006, 1001, 1004, 1002, 1005, 1003)) << "a control moved to the top is read first";
  dialog.GetDlgItem(1006)->MoveWindow(15, 16, 75, 23);
  EXPECT_THAT(order(), ElementsAre(1001, 1006, 1004, 1002, 1005, 1003))
      << "two in one place keep the order of the window's children";
}

TEST_F(AccessibilityTest, ALinkIsClickedAndFocusedAsAButtonIs) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.m_button.SetAccessibleRole(AccessibleRole::Link);
  const AccessibleDescription link = DescribeAccessible(dialog.m_button.m_hWnd);
  EXPECT_EQ(link.role, AccessibleRole::Link);
  EXPECT_TRUE(link.clickable);
  EXPECT_TRUE(link.focusable);
  EXPECT_FALSE(link.editable);
  ASSERT_TRUE(AccessibleClick(dialog.m_button.m_hWnd));
  CWindowSystem::Get().DispatchPosted();
  EXPECT_THAT(dialog.m_commands, ElementsAre(1001));
}

// A screen reader speaks what changed: Backspace after "138" removed "8".
TEST(AccessibleTextChangeTest, OnlyThePartThatChangedIsReported) {
  struct Row {
    const char* what;
    const char* before;
    const char* after;
    std::optional<std::size_t> caret;
    std::size_t start;
    const char* removed;
    const char* inserted;
  };
  const Row rows[] = {
      {"backspace at the end", "138", "13", 2, 2, "8", ""},
      {"typed at the end", "13", "138", 3, 2, "", "8"},
      {"typed at the start of a repeat", "11", "111", 1, 0, "", "1"},
      {"the same without a caret", "11", "111", std::nullopt, 2, "", "1"},
      {"delete inside a repeat", "1338", "138", 1, 1, "3", ""},
      {"backspace inside a repeat", "1338", "138", 2, 2, "3", ""},
      {"selection typed over", "abcdef", "aXef", 2, 1, "bcd", "X"},
      {"whole text set", "abc", "xyz", 3, 0, "abc", "xyz"},
      {"first text", "", "player@qq.com", 13, 0, "", "player@qq.com"},
      {"no change", "same", "same", 4, 0, "", ""},
      {"characters, not bytes", "处理器：", "处理器：8G", std::nullopt, 4, "", "8G"},
      {"a caret that cannot end the change", "13", "138", 0, 2, "", "8"},
      {"a caret past the text", "13", "138", 9, 2, "", "8"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const AccessibleTextChange change = DiffAccessibleText(row.before, row.after, row.caret);
    if (!change.empty()) {
      EXPECT_EQ(change.start, row.start);
    }
    EXPECT_EQ(change.removed, row.removed);
    EXPECT_EQ(change.inserted, row.inserted);
  }
  EXPECT_EQ(AccessibleCharacterCount("处理器：8G"), 6u);
  EXPECT_EQ(AccessibleSubstring("处理器：8G", 4, 99), "8G");
  EXPECT_EQ(AccessibleSubstring("处理器：8G", 5, 2), "");
}

TEST_F(AccessibilityTest, TheAccessibleNameOutlivesAClearedCaptionAndAnEntryIsNamedByItsLabel) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.m_button.SetAccessibleName("Start");
  dialog.m_button.SetWindowText("");
  EXPECT_EQ(DescribeAccessible(dialog.m_button.m_hWnd).name, "Start");

  dialog.m_edit.SetAccessibleName("E-mail");
  dialog.m_edit.SetFocus();
  Headless().TypeText(dialog, "ab");
  const AccessibleDescription entry = DescribeAccessible(dialog.m_edit.m_hWnd);
  EXPECT_EQ(entry.name, "E-mail");
  EXPECT_EQ(entry.value, "ab") << "an entry's text is its value, not its name";
  EXPECT_TRUE(entry.focused);

  dialog.GetDlgItem(1003)->SetAccessibleRole(AccessibleRole::Alert);
  EXPECT_EQ(DescribeAccessible(Item(dialog, 1003)).role, AccessibleRole::Alert);
  dialog.m_button.SetAccessibleRole(AccessibleRole::None);
  EXPECT_THAT(AccessibleChildren(dialog.m_hWnd), Not(Contains(dialog.m_button.m_hWnd)));
}

TEST_F(AccessibilityTest, HiddenControlsAndControlsOfAHiddenDialogAreNotVisible) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.GetDlgItem(1003)->ShowWindow(SW_HIDE);
  EXPECT_FALSE(DescribeAccessible(Item(dialog, 1003)).visible);
  dialog.m_button.ShowWindow(SW_HIDE);
  EXPECT_FALSE(DescribeAccessible(dialog.m_button.m_hWnd).focusable) << "a hidden button takes no focus";
  dialog.ShowWindow(SW_HIDE);
  EXPECT_FALSE(DescribeAccessible(dialog.m_edit.m_hWnd).visible);
}

// Every change a screen reader must hear of reaches the backend of the
// window's top-level window, naming the control, once the record is up to
// date.
TEST_F(AccessibilityTest, ChangesOfTextVisibilityEnableStatePlaceAndFocusReachTheBackend) {
  struct Row {
    const char* what;
    std::function<void(CTestDialog&)> change;
    int id;
    AccessibleChange expected;
  };
  const Row rows[] = {
      {"text", [](CTestDialog& d) { d.GetDlgItem(1003)->SetWindowText("New"); }, 1003, AccessibleChange::Text},
      {"name", [](CTestDialog& d) { d.m_button.SetAccessibleName("Go"); }, 1001, AccessibleChange::Text},
      {"hide", [](CTestDialog& d) { d.GetDlgItem(1003)->ShowWindow(SW_HIDE); }, 1003, AccessibleChange::Visibility},
      {"disable", [](CTestDialog& d) { d.m_button.EnableWindow(false); }, 1001, AccessibleChange::Enabled},
      {"move", [](CTestDialog& d) { d.m_button.MoveWindow(1, 2, 3, 4); }, 1001, AccessibleChange::Bounds},
      {"focus", [](CTestDialog& d) { d.m_edit.SetFocus(); }, 1002, AccessibleChange::Focus},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CTestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    const CChangesFrom changes(Headless(), dialog);
    row.change(dialog);
    EXPECT_THAT(changes(), Contains(Pair(Item(dialog, row.id), row.expected)));
  }

  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.m_button.SetFocus();
  const CChangesFrom focusChanges(Headless(), dialog);
  dialog.m_edit.SetFocus();
  EXPECT_THAT(focusChanges(), ElementsAre(Pair(dialog.m_button.m_hWnd, AccessibleChange::Focus),
                                          Pair(dialog.m_edit.m_hWnd, AccessibleChange::Focus)))
      << "the control losing the focus and the one taking it";
  const CChangesFrom textChanges(Headless(), dialog);
  dialog.m_edit.SetWindowText(dialog.m_edit.GetWindowText());
  EXPECT_THAT(textChanges(), IsEmpty()) << "the same text again is no change";
}

// Assistive technology must let go of a control before its record goes.
TEST_F(AccessibilityTest, ADestroyedControlIsReported) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  HWND label = Item(dialog, 1003);
  const CChangesFrom changes(Headless(), dialog);
  dialog.GetDlgItem(1003)->DestroyWindow();
  EXPECT_THAT(changes(), ElementsAre(Pair(label, AccessibleChange::Destroyed)));
  EXPECT_THAT(AccessibleChildren(dialog.m_hWnd), Not(Contains(label)));
}

TEST_F(AccessibilityTest, ClickRunsTheCommandFromTheQueueAndOnlyForAnEnabledShownButton) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_TRUE(AccessibleClick(dialog.m_button.m_hWnd));
  EXPECT_THAT(dialog.m_commands, IsEmpty()) << "the caller has its answer before the command runs";
  CWindowSystem::Get().DispatchPosted();
  EXPECT_THAT(dialog.m_commands, ElementsAre(1001));

  EXPECT_FALSE(AccessibleClick(dialog.m_disabled.m_hWnd));
  EXPECT_FALSE(AccessibleClick(Item(dialog, 1003))) << "a label has no click";
  EXPECT_FALSE(AccessibleClick(dialog.m_edit.m_hWnd));
  dialog.EnableWindow(false);
  EXPECT_FALSE(AccessibleClick(dialog.m_button.m_hWnd)) << "a dialog beneath a modal one takes no input";
  EXPECT_FALSE(DescribeAccessible(dialog.m_button.m_hWnd).enabled);
  dialog.EnableWindow(true);
  dialog.m_button.ShowWindow(SW_HIDE);
  EXPECT_FALSE(AccessibleClick(dialog.m_button.m_hWnd));
  CWindowSystem::Get().DispatchPosted();
  EXPECT_THAT(dialog.m_commands, ElementsAre(1001));
}

TEST_F(AccessibilityTest, FocusRequestMovesTheFocusToAFocusableControlOnly) {
  CTestDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_TRUE(AccessibleFocus(dialog.m_edit2.m_hWnd));
  EXPECT_EQ(CWnd::GetFocus(), &dialog.m_edit2);
  EXPECT_FALSE(AccessibleFocus(Item(dialog, 1003)));
  EXPECT_FALSE(AccessibleFocus(dialog.m_disabled.m_hWnd));
  EXPECT_EQ(CWnd::GetFocus(), &dialog.m_edit2);
}

}  // namespace
}  // namespace quellor::test
