#include "submit/SubmissionOutcome.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quellor {
namespace {

// The Windows build has GoogleTest without GoogleMock: logs compare as vectors.
using Log = std::vector<std::string>;
using State = SubmissionOutcome::State;

const std::string kRoot = "http://site.example/";
const std::string kSuccess = kRoot + "pztest/success.html";
const std::string kRequest = kRoot + "pztest/?PhoneNumber=13800138000&Email=a%40b.cn&data=%7b%7d%0a&md=42";

// Records the operations as text. A result dialog's answer is a function,
// so that it can raise further events from inside its "modal loop" as the
// real dialogs' nested loops do.
class RecordingOperations : public ISubmissionOperations {
 public:
  void Navigate(const std::string& url) override {
    m_log.push_back("navigate " + url);
    if (m_onNavigate) m_onNavigate(url);
  }
  void StartTimer() override { m_log.push_back("start timer"); }
  void StopTimer() override { m_log.push_back("stop timer"); }
  int RunResultDialog(ResultDialog dialog) override {
    const bool success = dialog == ResultDialog::Success;
    m_log.push_back(success                                 ? "success dialog"
                    : dialog == ResultDialog::Unreachable ? "unreachable dialog"
                                                          : "failure dialog");
    std::deque<std::function<int()>>& answers = success ? m_successAnswers : m_failureAnswers;
    if (answers.empty()) return success ? 1 : 0;
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer();
  }
  void EndResultDialog() override { m_log.push_back("end result dialog"); }
  void EndSubmitDialog() override { m_log.push_back("end"); }

  std::vector<std::string> m_log;
  std::deque<std::function<int()>> m_successAnswers;
  std::deque<std::function<int()>> m_failureAnswers;
  std::function<void(const std::string&)> m_onNavigate;
};

class SubmissionOutcomeTest : public ::testing::Test {
 protected:
  // The machine in Waiting, with the operations so far forgotten.
  void Submit() {
    m_outcome.OnSubmitAccepted(kRequest);
    m_ops.m_log.clear();
  }
  // Another machine in Waiting, for tests that try several answers.
  std::unique_ptr<SubmissionOutcome> AnotherWaiting() {
    auto machine = std::make_unique<SubmissionOutcome>(m_ops, kSuccess);
    machine->OnSubmitAccepted(kRequest);
    m_ops.m_log.clear();
    return machine;
  }
  // The failure dialog answers `choice` after running `inside` in its loop.
  void FailureDialogAnswers(int choice, std::function<void()> inside = {}) {
    m_ops.m_failureAnswers.push_back([choice, inside] {
      if (inside) inside();
      return choice;
    });
  }

  RecordingOperations m_ops;
  SubmissionOutcome m_outcome{m_ops, SubmissionOutcome::SuccessUrl(kRoot)};
};

TEST_F(SubmissionOutcomeTest, SuccessUrlLiesBelowTheSiteRoot) {
  EXPECT_EQ(SubmissionOutcome::SuccessUrl("https://quellor.example/game/"),
            "https://quellor.example/game/pztest/success.html");
}

TEST_F(SubmissionOutcomeTest, AcceptedSubmissionNavigatesThenStartsTheTimer) {
  m_outcome.OnSubmitAccepted(kRequest);
  EXPECT_EQ(m_ops.m_log, (Log{"navigate " + kRequest, "start timer"}));
  EXPECT_EQ(m_outcome.GetState(), State::Waiting);
  EXPECT_EQ(m_outcome.Url(), kRequest);
}

TEST_F(SubmissionOutcomeTest, OnlyTheFirstAcceptanceSends) {
  Submit();
  m_outcome.OnSubmitAccepted(kRequest + "7");
  EXPECT_EQ(m_ops.m_log, Log{});
  EXPECT_EQ(m_outcome.Url(), kRequest);
}

TEST_F(SubmissionOutcomeTest, NavigationsOtherThanTheSuccessPageChangeNothing) {
  Submit();
  // The request itself, another page, and every near miss of the success URL.
  const std::vector<std::string> urls = {kRequest,
                                         kRoot,
                                         kRoot + "pztest/Success.html",
                                         kRoot + "PZTEST/success.html",
                                         kSuccess + "?again=1",
                                         kSuccess + "#top",
                                         kSuccess + "/",
                                         kSuccess + " ",
                                         "http://other.example/pztest/success.html",
                                         "https://site.example/pztest/success.html",
                                         kRoot + "x/pztest/success.html",
                                         kSuccess.substr(0, kSuccess.size() - 1),
                                         ""};
  for (const std::string& url : urls) {
    m_outcome.OnNavigationStarting(url);
  }
  EXPECT_EQ(m_ops.m_log, Log{});
  EXPECT_EQ(m_outcome.GetState(), State::Waiting);
}

TEST_F(SubmissionOutcomeTest, SuccessPageStopsTheTimerShowsTheSuccessDialogAndEnds) {
  // Whatever the success dialog returns.
  for (int answer : {1, 2, -1}) {
    auto each = AnotherWaiting();
    m_ops.m_successAnswers.push_back([answer] { return answer; });
    each->OnNavigationStarting(kSuccess);
    EXPECT_EQ(m_ops.m_log, (Log{"stop timer", "success dialog", "end"}));
    EXPECT_EQ(each->GetState(), State::Ended);
  }
}

TEST_F(SubmissionOutcomeTest, SuccessDialogShowsOnceWhenThePageIsReportedAgain) {
  Submit();
  // A frame of the success page reports it again while its dialog is open.
  m_ops.m_successAnswers.push_back([this] {
    m_outcome.OnNavigationStarting(kSuccess);
    return 1;
  });
  m_outcome.OnNavigationStarting(kSuccess);
  m_outcome.OnNavigationStarting(kSuccess);
  EXPECT_EQ(m_ops.m_log, (Log{"stop timer", "success dialog", "end"}));
}

TEST_F(SubmissionOutcomeTest, SuccessReportedInsideNavigateStartsNoTimer) {
  m_ops.m_onNavigate = [this](const std::string&) { m_outcome.OnNavigationStarting(kSuccess); };
  m_outcome.OnSubmitAccepted(kRequest);
  EXPECT_EQ(m_ops.m_log, (Log{"navigate " + kRequest, "stop timer", "success dialog", "end"}));
  EXPECT_EQ(m_outcome.GetState(), State::Ended);
}

TEST_F(SubmissionOutcomeTest, TimeOutOffersTheFailureDialogAndGivingUpEnds) {
  Submit();
  FailureDialogAnswers(0);
  m_outcome.OnTimerElapsed(SubmissionOutcome::kTimerId);
  EXPECT_EQ(m_ops.m_log, (Log{"stop timer", "failure dialog", "end"}));
  EXPECT_EQ(m_outcome.GetState(), State::Ended);
}

TEST_F(SubmissionOutcomeTest, AnyOtherFailureDialogResultRetriesTheIdenticalUrl) {
  // 1 is the retry button; -1 a dialog that could not be created.
  for (int answer : {1, 2, -1}) {
    auto each = AnotherWaiting();
    FailureDialogAnswers(answer);
    each->OnTimerElapsed(SubmissionOutcome::kTimerId);
    EXPECT_EQ(m_ops.m_log, (Log{"stop timer", "failure dialog", "navigate " + kRequest, "start timer"}));
    EXPECT_EQ(each->GetState(), State::Waiting);
  }
}

TEST_F(SubmissionOutcomeTest, OneNavigateForEachWaitAndEveryRetrySendsTheSameUrl) {
  m_outcome.OnSubmitAccepted(kRequest);
  for (int retry = 0; retry < 3; ++retry) {
    FailureDialogAnswers(1);
    m_outcome.OnTimerElapsed(SubmissionOutcome::kTimerId);
  }
  m_outcome.OnNavigationStarting(kSuccess);
  const std::string navigate = "navigate " + kRequest;
  const std::vector<std::string> expected = {navigate,     "start timer",                              //
                                             "stop timer", "failure dialog", navigate, "start timer",  //
                                             "stop timer", "failure dialog", navigate, "start timer",  //
                                             "stop timer", "failure dialog", navigate, "start timer",  //
                                             "stop timer", "success dialog", "end"};
  EXPECT_EQ(m_ops.m_log, expected);
}

TEST_F(SubmissionOutcomeTest, TimerElapsesOnlyMatterForTimerOneWhileWaiting) {
  m_outcome.OnTimerElapsed(SubmissionOutcome::kTimerId);  // Editing: no timer runs
  EXPECT_EQ(m_outcome.GetState(), State::Editing);
  Submit();
  for (std::uintptr_t id : {0u, 2u, 1111u}) m_outcome.OnTimerElapsed(id);
  EXPECT_EQ(m_ops.m_log, Log{});
  EXPECT_EQ(m_outcome.GetState(), State::Waiting);
}

TEST_F(SubmissionOutcomeTest, SuccessWhileTheFailureDialogIsOpenEndsItThenShowsTheSuccessDialog) {
  for (int choice : {1, 0}) {
    auto each = AnotherWaiting();
    FailureDialogAnswers(choice, [&each] { each->OnNavigationStarting(kSuccess); });
    each->OnTimerElapsed(SubmissionOutcome::kTimerId);
    // The failure dialog is ended before the success dialog opens, and no
    // second request goes out after the server accepted the first.
    EXPECT_EQ(m_ops.m_log,
              (Log{"stop timer", "failure dialog", "stop timer", "end result dialog", "success dialog", "end"}))
        << "choice " << choice;
    EXPECT_EQ(each->GetState(), State::Ended);
  }
}

// The failure dialog says why each wait ended: the site out of reach, or
// its time up; the retry is the same either way.
TEST_F(SubmissionOutcomeTest, NavigateErrorEndsTheWaitAtOnceAndTheRetrySendsTheIdenticalUrl) {
  Submit();
  FailureDialogAnswers(1);
  m_outcome.OnNavigateError();
  EXPECT_EQ(m_ops.m_log, (Log{"stop timer", "unreachable dialog", "navigate " + kRequest, "start timer"}));
  EXPECT_EQ(m_outcome.GetState(), State::Waiting);
  m_ops.m_log.clear();
  FailureDialogAnswers(1);
  m_outcome.OnTimerElapsed(SubmissionOutcome::kTimerId);
  EXPECT_EQ(m_ops.m_log, (Log{"stop timer", "failure dialog", "navigate " + kRequest, "start timer"}));
  m_ops.m_log.clear();
  FailureDialogAnswers(0);
  m_outcome.OnNavigateError();
  EXPECT_EQ(m_ops.m_log, (Log{"stop timer", "unreachable dialog", "end"}));
}

TEST_F(SubmissionOutcomeTest, NavigateErrorMattersOnlyWhileWaiting) {
  struct Case {
    const char* state;
    std::function<void(SubmissionOutcome&, RecordingOperations&)> reach;
  };
  const std::vector<Case> cases = {{"Editing", [](SubmissionOutcome&, RecordingOperations&) {}},
                                   {"Failed",
                                    [](SubmissionOutcome& o, RecordingOperations& recording) {
                                      o.OnSubmitAccepted(kRequest);
                                      // An error reported while the failure dialog is open opens no
                                      // second one.
                                      recording.m_failureAnswers.push_back([&o, &recording] {
                                        recording.m_log.clear();
                                        o.OnNavigateError();
                                        return 0;
                                      });
                                      o.OnTimerElapsed(SubmissionOutcome::kTimerId);
                                      recording.m_log.erase(recording.m_log.end() - 1);  // the give-up's end
                                    }},
                                   {"Ended", [](SubmissionOutcome& o, RecordingOperations& recording) {
                                      o.OnClosePressed();
                                      recording.m_log.clear();
                                    }}};
  for (const Case& each : cases) {
    RecordingOperations recording;
    SubmissionOutcome machine(recording, kSuccess);
    each.reach(machine, recording);
    machine.OnNavigateError();
    EXPECT_EQ(recording.m_log, Log{}) << each.state;
  }
}

TEST_F(SubmissionOutcomeTest, SuccessBeforeAnySubmissionStillCounts) {
  m_outcome.OnNavigationStarting(kSuccess);
  EXPECT_EQ(m_ops.m_log, (Log{"stop timer", "success dialog", "end"}));
}

TEST_F(SubmissionOutcomeTest, CloseEndsOnceInEveryState) {
  struct Case {
    const char* state;
    std::function<void(SubmissionOutcome&, RecordingOperations&)> closeIn;
    std::vector<std::string> log;
  };
  const std::string navigate = "navigate " + kRequest;
  const std::vector<Case> cases = {
      {"Editing", [](SubmissionOutcome& o, RecordingOperations&) { o.OnClosePressed(); }, {"end"}},
      {"Waiting",
       [](SubmissionOutcome& o, RecordingOperations&) {
         o.OnSubmitAccepted(kRequest);
         o.OnClosePressed();
         // No failure dialog follows later.
         o.OnTimerElapsed(SubmissionOutcome::kTimerId);
       },
       {navigate, "start timer", "end"}},
      {"Failed",
       [](SubmissionOutcome& o, RecordingOperations& recording) {
         o.OnSubmitAccepted(kRequest);
         recording.m_failureAnswers.push_back([&o] {
           o.OnClosePressed();
           return 1;
         });
         o.OnTimerElapsed(SubmissionOutcome::kTimerId);
       },
       {navigate, "start timer", "stop timer", "failure dialog", "end"}},
      {"Succeeded",
       [](SubmissionOutcome& o, RecordingOperations& recording) {
         o.OnSubmitAccepted(kRequest);
         recording.m_successAnswers.push_back([&o] {
           o.OnClosePressed();
           return 1;
         });
         o.OnNavigationStarting(kSuccess);
       },
       {navigate, "start timer", "stop timer", "success dialog", "end"}},
      {"Ended",
       [](SubmissionOutcome& o, RecordingOperations&) {
         o.OnClosePressed();
         o.OnClosePressed();
         o.OnNavigationStarting(kSuccess);
       },
       {"end"}},
  };
  for (const Case& each : cases) {
    RecordingOperations recording;
    SubmissionOutcome machine(recording, kSuccess);
    each.closeIn(machine, recording);
    EXPECT_EQ(recording.m_log, each.log) << "close in " << each.state;
    EXPECT_EQ(machine.GetState(), State::Ended) << "close in " << each.state;
  }
}

}  // namespace
}  // namespace quellor
