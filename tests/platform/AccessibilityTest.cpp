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

HWND Item(const CDialog& dialog, int id) { return dialog.GetDlgItem(id)->m_hWnd; }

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
  EXPECT_EQ(AccessibleChildren(dialog.m_hWnd).size(), 6u) << "every control of the template, in its order";
  EXPECT_EQ(AccessibleChildren(dialog.m_hWnd).front(), Item(dialog, 1001));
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
