// A dialog and the window it is opened from: centred on that window wherever
// the player moved it, kept inside the work area, kept above it while it is
// shown; and what every window shows the task bar (title and icons).
#include "platform/WindowSystem.h"
#include "res/Texts.h"
#include "tests/ui/KitTestDialog.h"

#include <vector>

namespace quellor::test {
namespace {

constexpr CSize kOwnerSize{715, 509};  // the main window's background
constexpr CSize kDialogSize{353, 185};

class DialogOwnerTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    Headless().SetWorkArea(CRect(0, 0, 1920, 1040));
    ASSERT_TRUE(m_owner.Create());
  }
  static CRect WindowRect(const CWnd& window) {
    CRect rect;
    window.GetWindowRect(&rect);
    return rect;
  }

  CKitDialog m_owner{IDB_MAIN_BACKGROUND};
};

TEST_F(DialogOwnerTest, ADialogOpensCentredOnTheWindowItCameFromWhereverThePlayerMovedIt) {
  struct Case {
    const char* what;
    CPoint ownerAt;
    CPoint expected;
  };
  const Case cases[] = {
      {"where the owner opened", CPoint((1920 - 715) / 2, (1040 - 509) / 2),
       CPoint((1920 - 715) / 2 + 181, (1040 - 509) / 2 + 162)},
      {"moved to the upper left", CPoint(40, 30), CPoint(40 + 181, 30 + 162)},
      {"moved to the lower right", CPoint(1100, 500), CPoint(1100 + 181, 500 + 162)},
      {"partly off the work area: kept on it", CPoint(1700, 950), CPoint(1920 - 353, 1040 - 185)},
      {"partly off at the upper left", CPoint(-600, -450), CPoint(0, 0)},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    Headless().MoveByWindowManager(m_owner, each.ownerAt);
    CKitDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(WindowRect(dialog), CRect(each.expected, kDialogSize));
    EXPECT_EQ(Headless().State(dialog)->surfacePosition, each.expected);
    EXPECT_EQ(dialog.GetOwner(), &m_owner);
  }
}

TEST_F(DialogOwnerTest, TheDesktopKeepsADialogAboveAnOwnerOnTheScreen) {
  CKitDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(Headless().State(dialog)->owner, m_owner.m_hWnd);
  EXPECT_EQ(Headless().State(m_owner)->owner, nullptr) << "the first window belongs to nobody";
}

TEST_F(DialogOwnerTest, TheDialogOfAHiddenWindowOpensWhereItWasButAsAWindowOfItsOwn) {
  // The main window hides itself before it opens the submit dialog.
  Headless().MoveByWindowManager(m_owner, CPoint(100, 80));
  m_owner.ShowWindow(SW_HIDE);
  CKitDialog dialog{IDB_SUBMIT_BACKGROUND};
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(WindowRect(dialog), CRect(CPoint(100, 80), kOwnerSize));
  EXPECT_EQ(Headless().State(dialog)->owner, nullptr) << "its task-bar entry is the program's only one";
}

TEST_F(DialogOwnerTest, ADisabledWindowIsNobodysOwnerAndAGoneOwnerIsForgotten) {
  {
    CKitDialog middle;
    ASSERT_TRUE(middle.Create());
    middle.EnableWindow(false);
    CKitDialog top;
    ASSERT_TRUE(top.Create());
    EXPECT_EQ(top.GetOwner(), &m_owner) << "the disabled window beneath a modal one opens nothing";
  }
  CKitDialog dialog;
  ASSERT_TRUE(dialog.Create());
  m_owner.DestroyWindow();
  EXPECT_EQ(dialog.GetOwner(), nullptr);
}

TEST_F(DialogOwnerTest, EveryWindowCarriesATitleAndTheIconAtAllItsSizes) {
  const std::vector<int> sizes{16, 24, 32, 48, 64, 72, 96, 128, 256};
  const HeadlessWindowState* owner = Headless().State(m_owner);
  EXPECT_EQ(owner->title, "Kit") << "a window with a title of its own keeps it";
  EXPECT_EQ(owner->iconListSizes, sizes);

  static constexpr DialogTemplate kUntitled = [] {
    DialogTemplate untitled = kKitTemplate;
    untitled.caption = "";
    return untitled;
  }();
  class CUntitledDialog : public CTranslucentDialog {
   public:
    CUntitledDialog() : CTranslucentDialog(&kUntitled, kBackgroundId) {}

   protected:
    void OnInitChildrenWnds() override {}
  } untitled;
  ASSERT_TRUE(untitled.Create());
  EXPECT_EQ(Headless().State(untitled)->title, texts::kWindowTitle) << "never an unnamed window";
  EXPECT_EQ(Headless().State(untitled)->iconListSizes, sizes);
}

}  // namespace
}  // namespace quellor::test
