// The submission as the player drives it: the submit dialog with a scripted
// browser engine on the virtual clock, pressed and typed into by synthetic
// input. Steps queued on the headless backend run inside whichever modal
// loop is innermost, so a script reads in the order the player acts: the
// failure dialog opened by the clock runs the next steps in its own loop.
#include "res/ResourceIds.h"
#include "res/Texts.h"
#include "submit/SubmitDialog.h"
#include "submit/SubmitFailDialog.h"
#include "submit/SubmitOKDialog.h"
#include "submit/browser/ScriptedBrowser.h"
#include "tests/submit/SubmissionUrlCases.h"
#include "tests/ui/Composition.h"
#include "ui/TranslucentEdit.h"
#include "ui/TranslucentWnd.h"

#include <gmock/gmock.h>
#include <json/json.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quellor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing_cases::FindSubmissionUrlCase;
using testing_cases::SubmissionUrlCase;

// The dialogs send the requests of the shared URL cases, whose URLs were
// computed apart from the program: "EmptyObject" unless a test says.
constexpr char kRoot[] = "http://quellor.test/";
const std::string kSuccess = std::string(kRoot) + "pztest/success.html";
constexpr char kPhone[] = "13800138000";
constexpr char kEmail[] = "player@qq.com";
constexpr unsigned kTimeout = 80000;

Json::Value ReportOf(const SubmissionUrlCase& c) {
  Json::Value report;
  Json::Reader().parse(c.reportJson, report);
  return report;
}

// Gives the dialog the case's settings and report.
void UseCase(CSubmitDialog& dialog, const SubmissionUrlCase& c) {
  dialog.m_settings = Settings{c.siteRoot, testing_cases::kTestSecret};
  dialog.m_report = ReportOf(c);
}

class SubmitFlowTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    const SubmissionUrlCase& c = FindSubmissionUrlCase("EmptyObject");
    ASSERT_EQ(c.siteRoot, kRoot);
    ASSERT_EQ(c.phoneText, kPhone);
    ASSERT_EQ(c.emailText, kEmail);
    UseCase(m_dialog, c);
  }

  CWnd& Item(int id) { return *m_dialog.GetDlgItem(id); }
  bool Shown(int id) { return dynamic_cast<CTranslucentWnd&>(Item(id)).IsVisibleFlag(); }
  void Press(CWnd& control) {
    CRect rect;
    control.GetClientRect(&rect);
    Headless().Click(control, rect.CenterPoint());
  }
  void Type(int field, std::string_view text) { Type(m_dialog, field, text); }
  void Type(CSubmitDialog& dialog, int field, std::string_view text) {
    Press(*dialog.GetDlgItem(field));
    // The press put the caret where it landed.
    Headless().PressKey(dialog, VK_END);
    Headless().TypeText(dialog, text);
  }
  // Types `phone` and `email` after what the fields already hold, then
  // presses the submit button.
  void PressSubmit(std::string_view phone, std::string_view email) {
    Type(IDC_PHONE, phone);
    Type(IDC_EMAIL, email);
    Press(Item(IDC_SUBMIT));
  }
  // The running result dialog of type T, or nullptr.
  template <class T>
  T* Running() {
    return dynamic_cast<T*>(Headless().ActiveWindow());
  }
  // Presses button `id` of the running result dialog.
  void Answer(int id) {
    CWnd* dialog = Headless().ActiveWindow();
    ASSERT_NE(dialog, &m_dialog) << "no result dialog is open";
    Press(*dialog->GetDlgItem(id));
  }
  void Then(std::function<void()> step) { Headless().Queue(std::move(step)); }
  // The case's URL as the dialog must have sent it: with the random number
  // the dialog drew from the clock, the one part the case cannot know.
  std::string Expected(const SubmissionUrlCase& c) {
    const std::string& sent = m_browser.Navigations().front();
    const std::size_t drawn = sent.rfind("&md=");
    EXPECT_NE(drawn, std::string::npos);
    if (drawn == std::string::npos) return c.url;
    const std::string number = sent.substr(drawn + 4);
    EXPECT_TRUE(!number.empty() && number.size() <= 5 && number.find_first_not_of("0123456789") == std::string::npos &&
                std::stoi(number) <= 32767)
        << number;
    return c.url.substr(0, c.url.rfind("&md=")) + sent.substr(drawn);
  }
  std::string Expected(std::string_view caseName = "EmptyObject") { return Expected(FindSubmissionUrlCase(caseName)); }

  CScriptedBrowser m_browser;
  CSubmitDialog m_dialog;
};

struct PromptCase {
  const char* name;
  const char* phone;
  const char* email;
  bool phonePrompt;
  bool emailPrompt;
};
void PrintTo(const PromptCase& row, std::ostream* out) { *out << row.name; }

class SubmitPromptTest : public SubmitFlowTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(SubmitPromptTest, PressShowsThePromptsOfWhatIsMissingOrWrongAndSendsNothing) {
  const PromptCase& row = GetParam();
  ASSERT_TRUE(m_dialog.Create());
  PressSubmit(row.phone, row.email);
  EXPECT_EQ(Shown(IDC_PHONE_TIP), row.phonePrompt);
  EXPECT_EQ(Shown(IDC_EMAIL_TIP), row.emailPrompt);
  EXPECT_TRUE(Shown(IDC_SUBMIT));
  EXPECT_FALSE(Shown(IDC_SUBMITTING));
  EXPECT_THAT(m_browser.Navigations(), IsEmpty());
  EXPECT_FALSE(m_dialog.IsEnded());
}

INSTANTIATE_TEST_SUITE_P(Cases, SubmitPromptTest,
                         ::testing::Values(PromptCase{"BothEmpty", "", "", true, true},
                                           PromptCase{"PhoneValidEmailEmpty", kPhone, "", false, true},
                                           PromptCase{"PhoneRejectedEmailValid", "1380013800", kEmail, true, false},
                                           PromptCase{"PhoneEmptyEmailValid", "", kEmail, true, false},
                                           PromptCase{"PhoneValidEmailRejected", kPhone, "player@qq", false, true},
                                           PromptCase{"BothRejected", "23800138000", "player", true, true},
                                           PromptCase{"NewerMobileBlockEmailRejected", "19912345678", "player", false,
                                                      true},
                                           PromptCase{"BarInPhoneRejected", "1|912345678", kEmail, true, false}),
                         [](const ::testing::TestParamInfo<PromptCase>& info) { return std::string(info.param.name); });

TEST_F(SubmitFlowTest, RefusedInputShowsInTheFieldsPromptUntilTheFieldChanges) {
  ASSERT_TRUE(m_dialog.Create());
  const auto prompt = [&](int id) { return Item(id).GetWindowText(); };
  Type(IDC_PHONE, "138001380001");
  EXPECT_EQ(dynamic_cast<CTranslucentEdit&>(Item(IDC_PHONE)).GetText(), "13800138000") << "eleven digits at most";
  EXPECT_TRUE(Shown(IDC_PHONE_TIP));
  EXPECT_EQ(prompt(IDC_PHONE_TIP), texts::kFieldFullPrompt);
  EXPECT_EQ(Headless().Beeps(), 1);
  Headless().PressKey(m_dialog, VK_BACK);
  EXPECT_FALSE(Shown(IDC_PHONE_TIP));

  Type(IDC_EMAIL, "张");
  EXPECT_TRUE(Shown(IDC_EMAIL_TIP));
  EXPECT_EQ(prompt(IDC_EMAIL_TIP), texts::kAsciiOnlyPrompt);
  Type(IDC_EMAIL, "player");
  EXPECT_FALSE(Shown(IDC_EMAIL_TIP));

  // The rule's prompts come back with their own texts on the next press.
  Type(IDC_EMAIL, "中");
  Press(Item(IDC_SUBMIT));
  EXPECT_EQ(prompt(IDC_PHONE_TIP), texts::kPhonePrompt);
  EXPECT_EQ(prompt(IDC_EMAIL_TIP), texts::kEmailPrompt);
  EXPECT_TRUE(Shown(IDC_PHONE_TIP));
  EXPECT_TRUE(Shown(IDC_EMAIL_TIP));
  EXPECT_THAT(m_browser.Navigations(), IsEmpty());
}

TEST_F(SubmitFlowTest, AFullLengthAddressIsSentWhole) {
  ASSERT_TRUE(m_dialog.Create());
  const std::string address = "player." + std::string(230, 'x') + "@mail.example.cn";
  ASSERT_LE(address.size(), 254u);
  ASSERT_GT(address.size(), 240u);
  PressSubmit(kPhone, address);
  ASSERT_EQ(m_browser.Navigations().size(), 1u);
  const std::string encoded = "player." + std::string(230, 'x') + "%40mail.example.cn";
  EXPECT_THAT(m_browser.Navigations().front(), HasSubstr("&Email=" + encoded + "&data="));
  EXPECT_THAT(m_browser.Navigations().front(), HasSubstr("%5c%22Email%5c%22%3a%5c%22" + encoded + "%5c%22"))
      << "in the report too";
}

TEST_F(SubmitFlowTest, CorrectedFieldLosesItsPromptOnTheNextPress) {
  ASSERT_TRUE(m_dialog.Create());
  PressSubmit("1380013800", "player");
  EXPECT_TRUE(Shown(IDC_PHONE_TIP));
  EXPECT_TRUE(Shown(IDC_EMAIL_TIP));

  PressSubmit("0", "");  // the phone number is now complete
  EXPECT_FALSE(Shown(IDC_PHONE_TIP));
  EXPECT_TRUE(Shown(IDC_EMAIL_TIP));
  EXPECT_THAT(m_browser.Navigations(), IsEmpty());

  PressSubmit("", "@qq.com");
  EXPECT_FALSE(Shown(IDC_PHONE_TIP));
  EXPECT_FALSE(Shown(IDC_EMAIL_TIP));
  ASSERT_EQ(m_browser.Navigations().size(), 1u);
  EXPECT_EQ(m_browser.Navigations().front(), Expected());
}

TEST_F(SubmitFlowTest, AcceptedPressPutsTheBusyButtonInPlaceAndSendsTheSignedRequestOnce) {
  ASSERT_TRUE(m_dialog.Create());
  EXPECT_EQ(m_browser.EnginesStarted(), 1) << "the engine starts with the dialog, before any press";
  Type(IDC_PHONE, kPhone);
  Type(IDC_EMAIL, kEmail);
  EXPECT_THAT(m_browser.Navigations(), IsEmpty());

  Press(Item(IDC_SUBMIT));
  EXPECT_FALSE(Shown(IDC_SUBMIT));
  EXPECT_TRUE(Shown(IDC_SUBMITTING));
  Headless().MouseLeave(m_dialog);
  EXPECT_TRUE(ShowsImage(Headless(), m_dialog, IDB_SUBMIT_BACKGROUND, IDC_SUBMITTING, kSlotNormal, IDB_BUSY_NORMAL));
  ASSERT_EQ(m_browser.Navigations().size(), 1u);
  EXPECT_EQ(m_browser.Navigations().front(), Expected());
  EXPECT_EQ(m_dialog.m_report["PlayerInfo"]["PhoneNumber"].asString(), kPhone);

  // The busy button has no command, and the submit button is gone, so
  // Enter in a field sends nothing either.
  Press(Item(IDC_SUBMITTING));
  Item(IDC_SUBMITTING).SetFocus();
  Headless().PressKey(m_dialog, VK_RETURN);
  Item(IDC_EMAIL).SetFocus();
  Headless().PressKey(m_dialog, VK_RETURN);
  EXPECT_EQ(m_browser.Navigations().size(), 1u);
  EXPECT_FALSE(m_dialog.IsEnded());
}

TEST_F(SubmitFlowTest, TheRequestCarriesTheWholeReportWithThePlayersInput) {
  const SubmissionUrlCase& full = FindSubmissionUrlCase("FullReport");
  UseCase(m_dialog, full);
  ASSERT_TRUE(m_dialog.Create());
  PressSubmit(full.phoneText, full.emailText);
  ASSERT_EQ(m_browser.Navigations().size(), 1u);
  EXPECT_EQ(m_browser.Navigations().front(), Expected(full));
}

TEST_F(SubmitFlowTest, EnterInAFieldSendsTheRequestAsTheSubmitButtonWould) {
  ASSERT_TRUE(m_dialog.Create());
  Type(IDC_EMAIL, kEmail);
  Type(IDC_PHONE, kPhone);
  Item(IDC_PHONE).SetFocus();
  Headless().PressKey(m_dialog, VK_RETURN);
  EXPECT_FALSE(Shown(IDC_SUBMIT));
  EXPECT_TRUE(Shown(IDC_SUBMITTING));
  ASSERT_EQ(m_browser.Navigations().size(), 1u);
  EXPECT_EQ(m_browser.Navigations().front(), Expected());
  EXPECT_FALSE(m_dialog.IsEnded());
}

TEST_F(SubmitFlowTest, BusyButtonBeatsWhileTheRequestIsOutAndOnlyThen) {
  const auto slot = [this] { return dynamic_cast<CTranslucentButton&>(Item(IDC_SUBMITTING)).GetCurrentSlot(); };
  std::vector<int> waiting, failed;
  Then([&] {
    PressSubmit(kPhone, kEmail);
    Headless().MouseLeave(m_dialog);
    for (int beat = 0; beat < 4; ++beat) {
      waiting.push_back(slot());
      Headless().AdvanceClock(500);
    }
    Headless().AdvanceClock(kTimeout);
  });
  Then([&] {
    // The failure dialog is open: the wait is over and the button still.
    for (int beat = 0; beat < 3; ++beat) {
      failed.push_back(slot());
      Headless().AdvanceClock(500);
    }
    Answer(IDCANCEL);
  });
  EXPECT_EQ(m_dialog.DoModal(), 0);
  EXPECT_THAT(waiting, ElementsAre(kSlotNormal, kSlotChecked, kSlotNormal, kSlotChecked));
  EXPECT_THAT(failed, ElementsAre(kSlotNormal, kSlotNormal, kSlotNormal));
}

TEST_F(SubmitFlowTest, FailedDetectionStillSendsThePlayersInfo) {
  UseCase(m_dialog, FindSubmissionUrlCase("FailedDetectionString"));
  ASSERT_EQ(m_dialog.m_report, Json::Value(""));
  ASSERT_TRUE(m_dialog.Create());
  PressSubmit(kPhone, kEmail);
  ASSERT_EQ(m_browser.Navigations().size(), 1u);
  EXPECT_EQ(m_browser.Navigations().front(), Expected("FailedDetectionString"));
}

TEST_F(SubmitFlowTest, EightySecondsBringTheFailureDialogAndRetrySendsTheIdenticalUrl) {
  // The virtual time of each request and of each failure dialog's opening.
  std::vector<std::uint64_t> sent, failed;
  Then([&] {
    PressSubmit(kPhone, kEmail);
    sent.push_back(Headless().Now());
    Headless().AdvanceClock(kTimeout + 10);  // the failure dialog runs the next steps
  });
  Then([&] {
    ASSERT_NE(Running<CSubmitFailDialog>(), nullptr);
    failed.push_back(Headless().Now());
    // The wait is over while the dialog is open: no second dialog.
    Headless().AdvanceClock(3 * kTimeout);
    EXPECT_EQ(Headless().TopLevelCount(), 2u);
    EXPECT_EQ(m_browser.Navigations().size(), 1u);
    sent.push_back(Headless().Now());
    Answer(IDOK);
  });
  Then([&] {
    ASSERT_EQ(Headless().ActiveWindow(), &m_dialog);
    ASSERT_EQ(m_browser.Navigations().size(), 2u);
    EXPECT_EQ(m_browser.Navigations()[1], m_browser.Navigations()[0]);
    EXPECT_FALSE(Shown(IDC_SUBMIT)) << "a retry changes no button";
    Headless().AdvanceClock(kTimeout + 10);
  });
  Then([&] {
    ASSERT_NE(Running<CSubmitFailDialog>(), nullptr);
    failed.push_back(Headless().Now());
    Answer(IDCANCEL);
  });
  Then([&] { ADD_FAILURE() << "giving up should have ended the submit dialog"; });
  EXPECT_EQ(m_dialog.DoModal(), 0);
  EXPECT_EQ(m_browser.Navigations().size(), 2u);
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0], sent[0] + kTimeout);
  EXPECT_EQ(failed[1], sent[1] + kTimeout) << "a full new wait from the retry";
  EXPECT_FALSE(m_browser.EngineRunning()) << "the engine goes with the window";
}

// The retry sends the identical request, so once it is out the fields
// show what it holds: a correction during the wait is refused, visibly,
// and never gets ahead of what the site receives again.
TEST_F(SubmitFlowTest, OnceTheRequestIsOutTheFieldsShowWhatItHoldsUntilTheDialogEnds) {
  const auto field = [this](int id) -> CTranslucentEdit& { return dynamic_cast<CTranslucentEdit&>(Item(id)); };
  Then([&] {
    CTranslucentEdit& phone = field(IDC_PHONE);
    CTranslucentEdit& email = field(IDC_EMAIL);
    PressSubmit(kPhone, kEmail);
    EXPECT_TRUE(phone.IsReadOnly());
    EXPECT_TRUE(email.IsReadOnly());
    const int beeps = Headless().Beeps();
    Type(IDC_EMAIL, "x");
    Headless().PressKey(m_dialog, VK_BACK);
    Headless().ClipboardFake().SetText(ClipboardSelection::Clipboard, "other@qq.com");
    Headless().PressKey(m_dialog, 'A', kModifierControl);
    Headless().PressKey(m_dialog, 'V', kModifierControl);
    EXPECT_EQ(email.GetText(), kEmail);
    EXPECT_EQ(Headless().Beeps(), beeps + 3) << "each correction refused with a beep";
    EXPECT_FALSE(email.IsCaretShown());
    // Selecting and copying still work.
    Headless().PressKey(m_dialog, 'C', kModifierControl);
    EXPECT_EQ(Headless().ClipboardFake().Text(ClipboardSelection::Clipboard), kEmail);
    Headless().AdvanceClock(kTimeout);
  });
  Then([&] {
    ASSERT_NE(Running<CSubmitFailDialog>(), nullptr);
    Answer(IDOK);
  });
  Then([&] {
    CTranslucentEdit& phone = field(IDC_PHONE);
    CTranslucentEdit& email = field(IDC_EMAIL);
    ASSERT_EQ(m_browser.Navigations().size(), 2u);
    EXPECT_EQ(m_browser.Navigations()[1], m_browser.Navigations()[0]);
    EXPECT_EQ(m_browser.Navigations()[1], Expected()) << "what the player sees";
    EXPECT_EQ(phone.GetText(), kPhone);
    EXPECT_EQ(email.GetText(), kEmail);
    EXPECT_TRUE(phone.IsReadOnly()) << "still, through the retry";
    EXPECT_TRUE(email.IsReadOnly());
    Press(Item(IDC_SUBMIT_CLOSE));
  });
  EXPECT_EQ(m_dialog.DoModal(), 0);
}

TEST_F(SubmitFlowTest, TimersOtherThanTheTimeOutChangeNothing) {
  ASSERT_TRUE(m_dialog.Create());
  m_dialog.SendMessage(WM_TIMER, SubmissionOutcome::kTimerId);  // nothing sent yet
  PressSubmit(kPhone, kEmail);
  Headless().AdvanceClock(kTimeout / 2);
  m_dialog.SendMessage(WM_TIMER, 2);
  m_dialog.SendMessage(WM_TIMER, 1111);
  EXPECT_EQ(Headless().TopLevelCount(), 1u);
  bool failureShown = false;
  Then([&] {
    failureShown = Running<CSubmitFailDialog>() != nullptr;
    Answer(IDCANCEL);
  });
  Headless().AdvanceClock(kTimeout / 2);  // the time-out still comes on time
  EXPECT_TRUE(failureShown);
  EXPECT_TRUE(m_dialog.IsEnded());
}

enum class CloseWhen { Editing, Waiting, WaitingAfterRetry };
void PrintTo(CloseWhen when, std::ostream* out) {
  *out << (when == CloseWhen::Editing ? "Editing" : when == CloseWhen::Waiting ? "Waiting" : "WaitingAfterRetry");
}

class SubmitCloseTest : public SubmitFlowTest, public ::testing::WithParamInterface<CloseWhen> {};

TEST_P(SubmitCloseTest, CloseButtonEndsTheDialogWithZeroAndNothingFollows) {
  const CloseWhen when = GetParam();
  Then([&] {
    if (when != CloseWhen::Editing) PressSubmit(kPhone, kEmail);
    if (when == CloseWhen::WaitingAfterRetry) Headless().AdvanceClock(kTimeout);
  });
  if (when == CloseWhen::WaitingAfterRetry) Then([&] { Answer(IDOK); });
  Then([&] {
    Headless().AdvanceClock(kTimeout / 2);
    Press(Item(IDC_SUBMIT_CLOSE));
  });
  Then([&] { ADD_FAILURE() << "the close button should have ended the dialog"; });
  EXPECT_EQ(m_dialog.DoModal(), 0);
  const std::size_t sent = m_browser.Navigations().size();
  EXPECT_EQ(sent, when == CloseWhen::Editing ? 0u : when == CloseWhen::Waiting ? 1u : 2u);
  Headless().AdvanceClock(2 * kTimeout);
  EXPECT_EQ(Headless().TopLevelCount(), 0u) << "no failure dialog after the close";
  EXPECT_EQ(m_browser.Navigations().size(), sent);
}

INSTANTIATE_TEST_SUITE_P(States, SubmitCloseTest,
                         ::testing::Values(CloseWhen::Editing, CloseWhen::Waiting, CloseWhen::WaitingAfterRetry));

// How the player closes the success dialog; the submit dialog ends with 0
// whichever it is.
struct SuccessCloser {
  const char* name;
  std::function<void(CHeadlessDriver&, CWnd&)> close;
};
void PrintTo(const SuccessCloser& closer, std::ostream* out) { *out << closer.name; }

class SubmitSuccessTest : public SubmitFlowTest, public ::testing::WithParamInterface<SuccessCloser> {};

TEST_P(SubmitSuccessTest, SuccessPageShowsTheSuccessDialogOnceAndEndsWithZero) {
  Then([&] {
    PressSubmit(kPhone, kEmail);
    // The request itself, a redirect and near misses of the success page.
    m_browser.RaiseBeforeNavigate2(m_browser.Navigations().front());
    for (const std::string& url : {std::string(kRoot) + "pztest/Success.html", kSuccess + "?a=1", kSuccess + "#top",
                                   std::string("http://other.example/game/pztest/success.html")}) {
      m_browser.RaiseBeforeNavigate2(url);
    }
    EXPECT_EQ(Headless().TopLevelCount(), 1u);
    Headless().AdvanceClock(kTimeout / 2);
    m_browser.RaiseBeforeNavigate2(kSuccess);  // the success dialog runs the next steps
  });
  Then([&] {
    ASSERT_NE(Running<CSubmitOKDialog>(), nullptr);
    m_browser.RaiseBeforeNavigate2(kSuccess);
    Headless().AdvanceClock(2 * kTimeout);
    EXPECT_EQ(Headless().TopLevelCount(), 2u) << "one success dialog and no failure dialog";
    // The link button opens the site and leaves the dialog open.
    Answer(IDC_SITE_LINK);
    Answer(IDC_SITE_LINK);
    EXPECT_THAT(Headless().OpenedUris(), ElementsAre(kRoot, kRoot));
    ASSERT_NE(Running<CSubmitOKDialog>(), nullptr);
    EXPECT_FALSE(Running<CSubmitOKDialog>()->IsEnded());
    GetParam().close(Headless(), *Headless().ActiveWindow());
  });
  Then([&] { ADD_FAILURE() << "the success dialog should have ended the submit dialog"; });
  EXPECT_EQ(m_dialog.DoModal(), 0);
  EXPECT_EQ(m_browser.Navigations().size(), 1u);
  EXPECT_THAT(Headless().MessageBoxes(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Closers, SubmitSuccessTest,
    ::testing::Values(
        SuccessCloser{"ConfirmButton",
                      [](CHeadlessDriver& headless, CWnd& dialog) {
                        CRect rect;
                        dialog.GetDlgItem(IDOK)->GetClientRect(&rect);
                        headless.Click(*dialog.GetDlgItem(IDOK), rect.CenterPoint());
                      }},
        SuccessCloser{"Escape", [](CHeadlessDriver& headless, CWnd& dialog) { headless.PressKey(dialog, VK_ESCAPE); }},
        SuccessCloser{"CloseRequest", [](CHeadlessDriver&, CWnd& dialog) { dialog.SendMessage(WM_CLOSE); }}),
    [](const ::testing::TestParamInfo<SuccessCloser>& info) { return std::string(info.param.name); });

TEST_F(SubmitFlowTest, SuccessWhileTheFailureDialogIsOpenEndsItBeforeTheSuccessDialogShows) {
  Then([&] {
    PressSubmit(kPhone, kEmail);
    Headless().AdvanceClock(kTimeout);
  });
  Then([&] {
    ASSERT_NE(Running<CSubmitFailDialog>(), nullptr);
    m_browser.RaiseBeforeNavigate2(kSuccess);
  });
  Then([&] {
    ASSERT_NE(Running<CSubmitOKDialog>(), nullptr);
    // The submit dialog and the success dialog, nothing of the wait.
    EXPECT_EQ(Headless().TopLevelCount(), 2u) << "the failure dialog is still there";
    Answer(IDOK);
  });
  Then([&] { ADD_FAILURE() << "confirming the success dialog should have ended the submit dialog"; });
  EXPECT_EQ(m_dialog.DoModal(), 0);
  EXPECT_EQ(m_browser.Navigations().size(), 1u) << "the accepted request is not sent again";
  Headless().AdvanceClock(2 * kTimeout);
  EXPECT_EQ(Headless().TopLevelCount(), 0u);
}

// While a result dialog is open the submit dialog under it is disabled: the
// desktop's close request (its task-bar entry, Alt+F4) must not end it from
// under the result dialog.
TEST_F(SubmitFlowTest, TheDesktopCannotCloseTheSubmitDialogUnderTheFailureDialog) {
  Then([&] {
    PressSubmit(kPhone, kEmail);
    Headless().AdvanceClock(kTimeout);
  });
  Then([&] {
    ASSERT_NE(Running<CSubmitFailDialog>(), nullptr);
    Headless().CloseFromDesktop(m_dialog);
    EXPECT_FALSE(m_dialog.IsEnded());
    Answer(IDCANCEL);
  });
  EXPECT_EQ(m_dialog.DoModal(), 0);
}

// The words above the failure dialog's buttons (its title and first
// lines) are those of `background`.
bool SaysWhatItsBackgroundSays(CHeadlessDriver& headless, CWnd& dialog, unsigned background) {
  return Mismatches(headless, dialog, CReference({{background, 0, 0}}), CRect(0, 0, 353, 100)) == 0;
}

TEST_F(SubmitFlowTest, RequestThatGetsNoAnswerBringsTheFailureDialogAtOnceWithItsOwnWords) {
  std::uint64_t sent = 0;
  Then([&] {
    PressSubmit(kPhone, kEmail);
    sent = Headless().Now();
    m_browser.RaiseNavigateError(m_browser.Navigations().front());
  });
  Then([&] {
    CSubmitFailDialog* failure = Running<CSubmitFailDialog>();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(Headless().Now(), sent) << "no wait for the time-out";
    EXPECT_EQ(failure->GetCause(), FailureCause::Unreachable);
    EXPECT_TRUE(SaysWhatItsBackgroundSays(Headless(), *failure, IDB_UNREACHABLE_BACKGROUND))
        << "the site could not be reached: no word of a time-out";
    EXPECT_FALSE(SaysWhatItsBackgroundSays(Headless(), *failure, IDB_FAILURE_BACKGROUND));
    Answer(IDOK);
  });
  Then([&] {
    ASSERT_EQ(m_browser.Navigations().size(), 2u);
    EXPECT_EQ(m_browser.Navigations()[1], m_browser.Navigations()[0]);
    // The retry's wait is a full one again; an HTTP answer of any status
    // raises no error and leaves it running.
    m_browser.RaiseLoadEnded(true);
    Headless().AdvanceClock(kTimeout - 1);
    EXPECT_EQ(Running<CSubmitFailDialog>(), nullptr);
    Headless().AdvanceClock(1);
  });
  Then([&] {
    // The retry's time ran out: this failure is a time-out.
    CSubmitFailDialog* failure = Running<CSubmitFailDialog>();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->GetCause(), FailureCause::TimedOut);
    EXPECT_TRUE(SaysWhatItsBackgroundSays(Headless(), *failure, IDB_FAILURE_BACKGROUND));
    Answer(IDCANCEL);
  });
  Then([&] { ADD_FAILURE() << "giving up should have ended the submit dialog"; });
  EXPECT_EQ(m_dialog.DoModal(), 0);
}

TEST_F(SubmitFlowTest, RetryRunsInAFreshEngineWhateverBecameOfTheFirst) {
  // The first engine may have crashed, or be stuck in its page for good:
  // the retry must not wait behind it.
  for (const bool crash : {false, true}) {
    SCOPED_TRACE(crash ? "crashed" : "stuck");
    CScriptedBrowser browser;
    CSubmitDialog dialog;
    UseCase(dialog, FindSubmissionUrlCase("EmptyObject"));
    Then([&] {
      Type(dialog, IDC_PHONE, kPhone);
      Type(dialog, IDC_EMAIL, kEmail);
      Press(*dialog.GetDlgItem(IDC_SUBMIT));
      if (crash) browser.Crash();
      Headless().AdvanceClock(kTimeout);
    });
    Then([&] {
      ASSERT_NE(Running<CSubmitFailDialog>(), nullptr);
      Answer(IDOK);
    });
    Then([&] {
      EXPECT_EQ(browser.EnginesStarted(), 2);
      ASSERT_EQ(browser.Navigations().size(), 2u);
      EXPECT_EQ(browser.Navigations()[1], browser.Navigations()[0]);
      browser.RaiseBeforeNavigate2(kSuccess);
    });
    Then([&] { Answer(IDOK); });
    EXPECT_EQ(dialog.DoModal(), 0);
  }
}

}  // namespace
}  // namespace quellor::test
