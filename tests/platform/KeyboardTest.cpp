#include "TestDialogs.h"

#include "platform/InputRouter.h"
#include "platform/WindowSystem.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace quellor::test {
namespace {

struct KeyRow {
  const char* name;
  UINT key;
  UINT modifiers;
  char32_t typed;
  char32_t character;
};

TEST(CharacterForKey, ControlKeysAndShortcutsGiveTheirCodes) {
  const KeyRow rows[] = {
      {"Backspace", VK_BACK, 0, 0, 8},
      {"Tab", VK_TAB, 0, 0, 9},
      {"Enter", VK_RETURN, 0, 0, 13},
      {"Escape", VK_ESCAPE, 0, 0, 27},
      {"Ctrl+V", 'V', kModifierControl, U'v', 22},
      {"Ctrl+Shift+A", 'A', kModifierControl | kModifierShift, U'A', 1},
      {"Ctrl+Z", 'Z', kModifierControl, U'z', 26},
      {"Ctrl+1", '1', kModifierControl, U'1', 0},
      {"a", 'A', 0, U'a', U'a'},
      {"Shift+a", 'A', kModifierShift, U'A', U'A'},
      {"e acute", VK_UNKNOWN, 0, U'é', U'é'},
      {"Left arrow", VK_LEFT, 0, 0, 0},
  };
  for (const KeyRow& row : rows) {
    EXPECT_EQ(CInputRouter::CharacterForKey(row.key, row.modifiers, row.typed), row.character) << row.name;
  }
}

class KeyboardTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(m_dialog.Create());
    m_dialog.m_edit.SetFocus();
    for (CProbe* probe : {&m_dialog.m_button, &m_dialog.m_edit, &m_dialog.m_edit2}) probe->m_log.clear();
  }
  CTestDialog m_dialog;
};

TEST_F(KeyboardTest, KeysReachTheFocusAsKeyDownThenCharacter) {
  struct Row {
    UINT key;
    UINT modifiers;
    std::vector<std::string> log;
  };
  const Row rows[] = {
      {VK_BACK, 0, {"key 8", "char 8"}}, {'V', kModifierControl, {"key 86", "char 22"}},
      {'A', 0, {"key 65", "char 97"}},   {'A', kModifierShift, {"key 65", "char 65"}},
      {VK_LEFT, 0, {"key 37"}},
  };
  for (const Row& row : rows) {
    m_dialog.m_edit.m_log.clear();
    Headless().KeyDown(m_dialog, row.key, row.modifiers);
    EXPECT_EQ(m_dialog.m_edit.m_log, row.log) << row.key;
  }
  EXPECT_THAT(m_dialog.m_button.m_log, IsEmpty());
}

TEST_F(KeyboardTest, InputMethodTextArrivesAsCharactersAbove127) {
  Headless().TypeText(m_dialog, "中a😀");
  EXPECT_THAT(m_dialog.m_edit.m_log, ElementsAre("char 20013", "char 97", "char 128512"));
  // The edit's own default processing keeps the text as UTF-8.
  EXPECT_EQ(m_dialog.m_edit.GetWindowText(), "中a😀");
  Headless().KeyDown(m_dialog, VK_BACK);
  EXPECT_EQ(m_dialog.m_edit.GetWindowText(), "中a");
}

TEST_F(KeyboardTest, FocusMovesWithClicksAndTab) {
  Headless().Click(m_dialog, Inside(kEditRect));
  EXPECT_THAT(m_dialog.m_edit.m_log, ElementsAre("move 60,10", "down 60,10", "up 60,10"));

  Headless().PressKey(m_dialog, VK_TAB);
  EXPECT_EQ(m_dialog.m_edit.m_log.back(), "killfocus");
  // The disabled button is skipped; the default button is not bound, so ask the window system.
  HWND defaultButton = nullptr;
  m_dialog.GetDlgItem(kDefaultButtonId, &defaultButton);
  ASSERT_NE(defaultButton, nullptr);
  EXPECT_EQ(CWindowSystem::Get().Focus(), defaultButton);
  Headless().PressKey(m_dialog, VK_TAB);
  EXPECT_EQ(CWnd::GetFocus(), &m_dialog.m_edit2);
  Headless().PressKey(m_dialog, VK_TAB);
  EXPECT_EQ(CWnd::GetFocus(), &m_dialog.m_button) << "wraps to the first";
  Headless().PressKey(m_dialog, VK_TAB, kModifierShift);
  EXPECT_EQ(CWnd::GetFocus(), &m_dialog.m_edit2);
  EXPECT_THAT(m_dialog.m_edit2.m_log, ElementsAre("setfocus", "killfocus", "setfocus"));
  EXPECT_EQ(std::count(m_dialog.m_edit2.m_log.begin(), m_dialog.m_edit2.m_log.end(), "char 9"), 0);
}

TEST_F(KeyboardTest, EnterGivesTheDefaultButtonOrTheFocusedPushButton) {
  Headless().PressKey(m_dialog, VK_RETURN);
  EXPECT_THAT(m_dialog.m_commands, ElementsAre(kDefaultButtonId));
  EXPECT_THAT(m_dialog.m_edit.m_log, IsEmpty()) << "neither key-down nor character 13 reaches the edit";
  m_dialog.m_button.SetFocus();
  Headless().PressKey(m_dialog, VK_RETURN);
  EXPECT_THAT(m_dialog.m_commands, ElementsAre(kDefaultButtonId, kPushButtonId));
}

TEST_F(KeyboardTest, PreTranslateMessageSeesControlsMessagesFirstAndCanEatThem) {
  m_dialog.m_swallowEnterAndEscape = true;
  m_dialog.m_preTranslated.clear();
  Headless().PressKey(m_dialog, VK_RETURN);
  Headless().PressKey(m_dialog, VK_ESCAPE);
  Headless().KeyDown(m_dialog, 'X');
  EXPECT_THAT(m_dialog.m_commands, IsEmpty());
  EXPECT_FALSE(m_dialog.IsEnded());
  EXPECT_THAT(m_dialog.m_edit.m_log, ElementsAre("key 88", "char 120"));
  std::vector<UINT> seen;
  for (const MSG& message : m_dialog.m_preTranslated) {
    EXPECT_EQ(message.hwnd, m_dialog.m_edit.GetSafeHwnd());
    seen.push_back(message.message);
  }
  EXPECT_THAT(seen, ElementsAre(WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN, WM_CHAR));
}

}  // namespace
}  // namespace quellor::test
