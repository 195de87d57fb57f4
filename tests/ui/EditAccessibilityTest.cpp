// The kit's text field as assistive technology sees and changes it: the
// caret and the selection as the keys move them, each move reported, and
// text set from outside meeting what a paste meets. All headless.
#include "platform/Accessibility.h"
#include "tests/ui/KitTestDialog.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace quellor::test {
namespace {

// Drives one focused field from two sides, by keys sent to the dialog and by the Accessible calls
// on the field's handle, and compares what DescribeAccessible then reports. SetUp registers the
// field with a limit of 11 and clicks it, so that keys sent to the dialog reach it. Seen() reads
// the state back, while Refusals() and the beep count show how an edit was turned down. Steps
// within a test build on the text and selection that earlier steps left.
constexpr UINT kShift = kModifierShift;

class EditAccessibilityTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    m_dialog.m_setUp = [](CKitDialog& self) {
      self.m_edit.SetFont("Arial", 14, UnitPixel);
      self.m_edit.SetLimitText(11);
      self.RegisterTranslucentWnd(&self.m_edit);
    };
    // A fatal failure in SetUp keeps googletest from running the test body, which needs a dialog
    // that exists.
    ASSERT_TRUE(m_dialog.Create());
    Headless().Click(m_dialog, ControlRect(m_dialog.m_edit).CenterPoint());
  }
  HWND Field() const { return m_dialog.m_edit.m_hWnd; }
  // Value, caret, selection start and end.
  std::tuple<std::string, std::size_t, std::size_t, std::size_t> Seen() const {
    const AccessibleDescription d = DescribeAccessible(Field());
    return {d.value, d.caret, d.selectionStart, d.selectionEnd};
  }
  // Everything but EN_CHANGE counts, so a notification of an unexpected kind fails a comparison
  // too.
  std::vector<std::pair<int, UINT>> Refusals() const {
    std::vector<std::pair<int, UINT>> refusals;
    for (const auto& n : m_dialog.m_notified) {
      if (n.second != EN_CHANGE) refusals.push_back(n);
    }
    return refusals;
  }

  CKitDialog m_dialog;
};

TEST_F(EditAccessibilityTest, TheCaretAndTheSelectionAreReadWhereTheKeysPutThem) {
  Headless().TypeText(m_dialog, "138");
  EXPECT_EQ(Seen(), std::make_tuple("138", 3u, 3u, 3u));
  struct Row {
    UINT key;
    UINT modifiers;
    std::tuple<std::string, std::size_t, std::size_t, std::size_t> seen;
  };
  // Each row starts where the last one ended: Backspace leaves "13" with the caret at 2, Left and
  // Home take it to 0, Shift+End selects 0 to 2, and Shift+Left draws the caret back to 1 with the
  // other end still at 0.
  const Row rows[] = {
      {VK_BACK, 0, {"13", 2, 2, 2}},     {VK_LEFT, 0, {"13", 1, 1, 1}},      {VK_HOME, 0, {"13", 0, 0, 0}},
      {VK_END, kShift, {"13", 2, 0, 2}}, {VK_LEFT, kShift, {"13", 1, 0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    const auto& changes = Headless().State(m_dialog)->accessibleChanges;
    // Only entries past this length belong to the key about to be pressed; an index stays good
    // where appended entries could invalidate an iterator.
    const auto before = static_cast<std::ptrdiff_t>(changes.size());
    Headless().PressKey(m_dialog, row.key, row.modifiers);
    EXPECT_EQ(Seen(), row.seen);
    EXPECT_NE(std::find(changes.begin() + before, changes.end(), std::pair(Field(), AccessibleChange::Selection)),
              changes.end())
        << "each move is heard";
  }
}

TEST_F(EditAccessibilityTest, SelectionAndTextSetFromOutsideMeetWhatAPasteMeets) {
  // Thirteen characters come in, but the space and the line feed go before the limit is applied,
  // leaving exactly 11.
  ASSERT_TRUE(AccessibleReplaceText(Field(), 0, 0, " 13800138000\n"));
  EXPECT_EQ(Seen(), std::make_tuple("13800138000", 11u, 11u, 11u)) << "cleaned as a paste is";
  ASSERT_TRUE(AccessibleSetSelection(Field(), 3, 7));
  EXPECT_EQ(Seen(), std::make_tuple("13800138000", 7u, 3u, 7u));

  // Refused whole, with the refusal a paste would bring, and nothing moved.
  struct Refused {
    const char* text;
    std::size_t start;
    std::size_t end;
    UINT refusal;
  };
  // The first two rows would leave 12 characters. The third is too long as well, yet it is refused
  // for its character; the fourth would fit, so only its full-width digit can be the reason.
  for (const Refused& row : {Refused{"123456789012", 0, 11, EN_MAXTEXT}, Refused{"9", 5, 5, EN_MAXTEXT},
                             Refused{"中", 0, 0, EN_REFUSEDTEXT}, Refused{"1３8", 0, 11, EN_REFUSEDTEXT}}) {
    SCOPED_TRACE(row.text);
    m_dialog.m_notified.clear();
    const int beeps = Headless().Beeps();
    EXPECT_FALSE(AccessibleReplaceText(Field(), row.start, row.end, row.text));
    EXPECT_EQ(Seen(), std::make_tuple("13800138000", 7u, 3u, 7u));
    EXPECT_EQ(Refusals(), (std::vector<std::pair<int, UINT>>{{kEdit, row.refusal}}));
    EXPECT_EQ(Headless().Beeps(), beeps + 1);
  }

  ASSERT_TRUE(AccessibleReplaceText(Field(), 3, 7, {}));
  EXPECT_EQ(Seen(), std::make_tuple("1388000", 3u, 3u, 3u));
  ASSERT_TRUE(AccessibleReplaceText(Field(), 3, 3, "0013"));
  EXPECT_EQ(Seen(), std::make_tuple("13800138000", 7u, 7u, 7u));
  // Room is counted without the range being replaced: 11 - 11 + 11 is still 11.
  ASSERT_TRUE(AccessibleReplaceText(Field(), 0, 11, "13912345678"));
  EXPECT_EQ(Seen(), std::make_tuple("13912345678", 11u, 11u, 11u));
}

TEST_F(EditAccessibilityTest, TheClipboardIsUsedAsTheKeysUseIt) {
  CHeadlessClipboard& clipboard = Headless().ClipboardFake();
  Headless().TypeText(m_dialog, "13800138000");
  ASSERT_TRUE(AccessibleCopyText(Field(), 0, 3));
  EXPECT_EQ(clipboard.Text(ClipboardSelection::Clipboard), "138");
  ASSERT_TRUE(AccessibleCutText(Field(), 3, 7));
  EXPECT_EQ(clipboard.Text(ClipboardSelection::Clipboard), "0013");
  EXPECT_EQ(std::get<0>(Seen()), "1388000");
  ASSERT_TRUE(AccessiblePasteText(Field(), 0));
  EXPECT_EQ(Seen(), std::make_tuple("00131388000", 4u, 4u, 4u));
}

TEST_F(EditAccessibilityTest, OnlyAFieldThatTakesInputNowIsChanged) {
  Headless().TypeText(m_dialog, "138");
  const HWND label = m_dialog.m_text.m_hWnd;
  EXPECT_FALSE(AccessibleReplaceText(label, 0, 0, "x")) << "a label is no field";
  EXPECT_FALSE(AccessibleSetSelection(label, 0, 1));
  m_dialog.m_edit.EnableWindow(false);
  EXPECT_FALSE(DescribeAccessible(Field()).editable);
  EXPECT_FALSE(AccessibleReplaceText(Field(), 0, 3, "139"));
  EXPECT_FALSE(AccessibleCutText(Field(), 0, 3));
  m_dialog.m_edit.EnableWindow(true);
  // Enabled again before it is hidden, so the refusal below comes from the hiding alone.
  m_dialog.m_edit.ShowWindow(SW_HIDE);
  EXPECT_FALSE(AccessibleReplaceText(Field(), 0, 3, "139"));
  EXPECT_EQ(m_dialog.m_edit.GetText(), "138");
  // Read-only while a request is out: read and selected, never changed.
  m_dialog.m_edit.ShowWindow(SW_SHOW);
  m_dialog.m_edit.SetReadOnly(true);
  EXPECT_FALSE(DescribeAccessible(Field()).editable);
  EXPECT_FALSE(AccessibleReplaceText(Field(), 0, 3, "139"));
  EXPECT_FALSE(AccessibleReplaceText(Field(), 0, 3, ""));
  EXPECT_FALSE(AccessibleCutText(Field(), 0, 3));
  EXPECT_TRUE(AccessibleSetSelection(Field(), 0, 2));
  EXPECT_EQ(Seen(), std::make_tuple("138", 2u, 0u, 2u));
}

}  // namespace
}  // namespace quellor::test
