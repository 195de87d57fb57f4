// The two result dialogs' looks: each button where it belongs, sized to its
// image, without a caption, and its hover and pressed images.
#include "platform/DialogUnits.h"
#include "res/DialogTemplates.h"
#include "res/ResourceIds.h"
#include "submit/SubmitFailDialog.h"
#include "submit/SubmitOKDialog.h"
#include "tests/ui/Composition.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <optional>

namespace quellor::test {
namespace {

struct ResultButton {
  int id;
  unsigned normal, hover, pressed;
  std::optional<CPoint> at;  // in client pixels; none for where the template puts it
};

struct ResultDialog {
  const char* name;
  std::function<std::unique_ptr<CTranslucentDialog>()> make;
  int templateId;
  unsigned background;
  std::vector<ResultButton> buttons;  // left to right
};

void PrintTo(const ResultDialog& dialog, std::ostream* out) { *out << dialog.name; }

// The top-left corner the template gives control `id`, in pixels.
CPoint TemplatePlace(int templateId, int id) {
  for (const DialogItemTemplate& item : FindDialogTemplate(templateId)->items) {
    if (item.id == id) return DialogUnitsToPixels(item.x, item.y, item.cx, item.cy).TopLeft();
  }
  return CPoint(-1, -1);
}

class ResultDialogTest : public KitTest, public ::testing::WithParamInterface<ResultDialog> {};

TEST_P(ResultDialogTest, ButtonsStandWhereTheyBelongWithTheirImages) {
  const ResultDialog& row = GetParam();
  std::unique_ptr<CTranslucentDialog> dialog = row.make();
  ASSERT_TRUE(dialog->Create());
  CRect window;
  dialog->GetWindowRect(&window);
  EXPECT_EQ(window.Size(), CSize(353, 185));

  std::vector<Layer> layers{{row.background, 0, 0}};
  int previousLeft = -1;
  for (const ResultButton& button : row.buttons) {
    SCOPED_TRACE("control " + std::to_string(button.id));
    const CWnd* control = dialog->GetDlgItem(button.id);
    ASSERT_NE(dynamic_cast<const CTranslucentButton*>(control), nullptr);
    const CRect rect = ControlRect(*control);
    EXPECT_EQ(rect.TopLeft(), button.at.value_or(TemplatePlace(row.templateId, button.id)));
    const CImage normal = LoadImageFromResource(button.normal);
    EXPECT_EQ(rect.Size(), CSize(normal.GetWidth(), normal.GetHeight()));
    EXPECT_EQ(control->GetWindowText(), "");
    EXPECT_GT(rect.left, previousLeft);
    previousLeft = rect.left;
    layers.push_back({button.normal, rect.left, rect.top});
  }
  EXPECT_EQ(Mismatches(Headless(), *dialog, CReference(layers), CRect(0, 0, 353, 185)), 0);
  for (const ResultButton& button : row.buttons) ExpectOnOpaquePanel(*dialog, row.background, {button.id});
  for (const ResultButton& button : row.buttons) {
    ExpectHoverAndPressedLooks(Headless(), *dialog, row.background, button.id, button.normal, button.hover,
                               button.pressed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Both, ResultDialogTest,
    ::testing::Values(
        ResultDialog{"Success",
                     [] { return std::make_unique<CSubmitOKDialog>(); },
                     IDD_SUBMIT_OK_DIALOG,
                     IDB_SUCCESS_BACKGROUND,
                     {ResultButton{IDC_SITE_LINK, IDB_LINK_NORMAL, IDB_LINK_HOVER, IDB_LINK_PRESSED, CPoint(80, 80)},
                      ResultButton{IDOK, IDB_CONFIRM_NORMAL, IDB_CONFIRM_HOVER, IDB_CONFIRM_PRESSED, std::nullopt}}},
        ResultDialog{
            "Failure",
            [] { return std::make_unique<CSubmitFailDialog>(); },
            IDD_SUBMIT_FAIL_DIALOG,
            IDB_FAILURE_BACKGROUND,
            {ResultButton{IDOK, IDB_SUBMIT_AGAIN_NORMAL, IDB_SUBMIT_AGAIN_HOVER, IDB_SUBMIT_AGAIN_PRESSED,
                          std::nullopt},
             ResultButton{IDCANCEL, IDB_GIVE_UP_NORMAL, IDB_GIVE_UP_HOVER, IDB_GIVE_UP_PRESSED, std::nullopt}}},
        // The same dialog, buttons and all, when the site could not be reached.
        ResultDialog{
            "Unreachable",
            [] { return std::make_unique<CSubmitFailDialog>(FailureCause::Unreachable); },
            IDD_SUBMIT_FAIL_DIALOG,
            IDB_UNREACHABLE_BACKGROUND,
            {ResultButton{IDOK, IDB_SUBMIT_AGAIN_NORMAL, IDB_SUBMIT_AGAIN_HOVER, IDB_SUBMIT_AGAIN_PRESSED,
                          std::nullopt},
             ResultButton{IDCANCEL, IDB_GIVE_UP_NORMAL, IDB_GIVE_UP_HOVER, IDB_GIVE_UP_PRESSED, std::nullopt}}}),
    [](const ::testing::TestParamInfo<ResultDialog>& info) { return std::string(info.param.name); });

// How the player ends a result dialog, and the code DoModal returns.
struct Ending {
  const char* name;
  std::function<std::unique_ptr<CTranslucentDialog>()> make;
  std::function<void(CHeadlessDriver&, CWnd&)> act;
  int result;
};
void PrintTo(const Ending& row, std::ostream* out) { *out << row.name; }

void PressButton(CHeadlessDriver& headless, CWnd& dialog, int id) {
  headless.Click(dialog, ControlRect(*dialog.GetDlgItem(id)).CenterPoint());
}

class ResultDialogEndingTest : public KitTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(ResultDialogEndingTest, ReturnsItsCode) {
  std::unique_ptr<CTranslucentDialog> dialog = GetParam().make();
  Headless().Queue([&] { GetParam().act(Headless(), *dialog); });
  Headless().Queue([&] { ADD_FAILURE() << "the dialog should have ended"; });
  EXPECT_EQ(dialog->DoModal(), GetParam().result);
  EXPECT_THAT(Headless().OpenedUris(), ::testing::IsEmpty());
}

std::unique_ptr<CTranslucentDialog> MakeFailure() { return std::make_unique<CSubmitFailDialog>(); }
std::unique_ptr<CTranslucentDialog> MakeUnreachable() {
  return std::make_unique<CSubmitFailDialog>(FailureCause::Unreachable);
}
std::unique_ptr<CTranslucentDialog> MakeSuccess() { return std::make_unique<CSubmitOKDialog>(); }

INSTANTIATE_TEST_SUITE_P(
    Both, ResultDialogEndingTest,
    ::testing::Values(
        Ending{"FailureSubmitAgainButton", MakeFailure,
               [](CHeadlessDriver& headless, CWnd& dialog) { PressButton(headless, dialog, IDOK); }, 1},
        Ending{"FailureGiveUpButton", MakeFailure,
               [](CHeadlessDriver& headless, CWnd& dialog) { PressButton(headless, dialog, IDCANCEL); }, 0},
        // The focus starts on the default button, submit again.
        Ending{"FailureEnter", MakeFailure,
               [](CHeadlessDriver& headless, CWnd& dialog) { headless.PressKey(dialog, VK_RETURN); }, 1},
        Ending{"FailureEscape", MakeFailure,
               [](CHeadlessDriver& headless, CWnd& dialog) { headless.PressKey(dialog, VK_ESCAPE); }, 0},
        Ending{"FailureCloseRequest", MakeFailure,
               [](CHeadlessDriver&, CWnd& dialog) { dialog.SendMessage(WM_CLOSE); }, 0},
        Ending{"UnreachableSubmitAgainButton", MakeUnreachable,
               [](CHeadlessDriver& headless, CWnd& dialog) { PressButton(headless, dialog, IDOK); }, 1},
        Ending{"UnreachableEscape", MakeUnreachable,
               [](CHeadlessDriver& headless, CWnd& dialog) { headless.PressKey(dialog, VK_ESCAPE); }, 0},
        Ending{"SuccessConfirmButton", MakeSuccess,
               [](CHeadlessDriver& headless, CWnd& dialog) { PressButton(headless, dialog, IDOK); }, IDOK},
        Ending{"SuccessEnter", MakeSuccess,
               [](CHeadlessDriver& headless, CWnd& dialog) { headless.PressKey(dialog, VK_RETURN); }, IDOK},
        Ending{"SuccessEscape", MakeSuccess,
               [](CHeadlessDriver& headless, CWnd& dialog) { headless.PressKey(dialog, VK_ESCAPE); }, IDCANCEL}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

using SiteLinkTest = KitTest;

TEST_F(SiteLinkTest, OpensTheSiteRootEachTimeAndLeavesTheSuccessDialogOpen) {
  CSubmitOKDialog dialog;
  dialog.m_strSiteRoot = "http://quellor.example/game/";
  Headless().Queue([&] {
    PressButton(Headless(), dialog, IDC_SITE_LINK);
    PressButton(Headless(), dialog, IDC_SITE_LINK);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_THAT(Headless().OpenedUris(),
                ::testing::ElementsAre("http://quellor.example/game/", "http://quellor.example/game/"));
    EXPECT_THAT(Headless().MessageBoxes(), ::testing::IsEmpty());
    PressButton(Headless(), dialog, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

}  // namespace
}  // namespace quellor::test
