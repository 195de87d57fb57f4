#include "submit/SubmissionOutcome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quellor {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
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
    log.push_back("navigate " + url);
    if (onNavigate) onNavigate(url);
  }
  void StartTimer() override { log.push_back("start timer"); }
  void StopTimer() override { log.push_back("stop timer"); }
  int RunResultDialog(ResultDialog dialog) override {
    const bool success = dialog == ResultDialog::Success;
    log.push_back(success ? "success dialog" : "failure dialog");
    std::deque<std::function<int()>>& answers = success ? successAnswers : failureAnswers;
    if (answers.empty()) return success ? 1 : 0;
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer();
  }
  void EndSubmitDialog() override { log.push_back("end"); }

  std::vector<std::string> log;
  std::deque<std::function<int()>> successAnswers;
  std::deque<std::function<int()>> failureAnswers;
  std::function<void(const std::string&)> onNavigate;
};

class SubmissionOutcomeTest : public ::testing::Test {
 protected:
  // The machine in Waiting, with the operations so far forgotten.
  void Submit() {
    outcome.OnSubmitAccepted(kRequest);
    ops.log.clear();
  }
  // Another machine in Waiting, for tests that try several answers.
  std::unique_ptr<SubmissionOutcome> AnotherWaiting() {
    auto machine = std::make_unique<SubmissionOutcome>(ops, kSuccess);
    machine->OnSubmitAccepted(kRequest);
    ops.log.clear();
    return machine;
  }
  // The failure dialog answers `choice` after running `inside` in its loop.
  void FailureDialogAnswers(int choice, std::function<void()> inside = {}) {
    ops.failureAnswers.push_back([choice, inside] {
      if (inside) inside();
      return choice;
    });
  }

  RecordingOperations ops;
  SubmissionOutcome outcome{ops, SubmissionOutcome::SuccessUrl(kRoot)};
};

TEST_F(SubmissionOutcomeTest, SuccessUrlLiesBelowTheSiteRoot) {
  EXPECT_EQ(SubmissionOutcome::SuccessUrl("https://quellor.example/game/"),
            "https://quellor.example/game/pztest/success.html");
}

TEST_F(SubmissionOutcomeTest, AcceptedSubmissionNavigatesThenStartsTheTimer) {
  outcome.OnSubmitAccepted(kRequest);
  EXPECT_THAT(ops.log, ElementsAre("navigate " + kRequest, "start timer"));
  EXPECT_EQ(outcome.GetState(), State::Waiting);
  EXPECT_EQ(outcome.Url(), kRequest);
}

TEST_F(SubmissionOutcomeTest, OnlyTheFirstAcceptanceSends) {
  Submit();
  outcome.OnSubmitAccepted(kRequest + "7");
  EXPECT_THAT(ops.log, IsEmpty());
  EXPECT_EQ(outcome.Url(), kRequest);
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
    outcome.OnNavigationStarting(url);
  }
  EXPECT_THAT(ops.log, IsEmpty());
  EXPECT_EQ(outcome.GetState(), State::Waiting);
}

TEST_F(SubmissionOutcomeTest, SuccessPageStopsTheTimerShowsTheSuccessDialogAndEnds) {
  // Whatever the success dialog returns.
  for (int answer : {1, 2, -1}) {
    auto each = AnotherWaiting();
    ops.successAnswers.push_back([answer] { return answer; });
    each->OnNavigationStarting(kSuccess);
    EXPECT_THAT(ops.log, ElementsAre("stop timer", "success dialog", "end"));
    EXPECT_EQ(each->GetState(), State::Ended);
  }
}

TEST_F(SubmissionOutcomeTest, SuccessDialogShowsOnceWhenThePageIsReportedAgain) {
  Submit();
  // A frame of the success page reports it again while its dialog is open.
  ops.successAnswers.push_back([this] {
    outcome.OnNavigationStarting(kSuccess);
    return 1;
  });
  outcome.OnNavigationStarting(kSuccess);
  outcome.OnNavigationStarting(kSuccess);
  EXPECT_THAT(ops.log, ElementsAre("stop timer", "success dialog", "end"));
}

TEST_F(SubmissionOutcomeTest, SuccessReportedInsideNavigateStartsNoTimer) {
  ops.onNavigate = [this](const std::string&) { outcome.OnNavigationStarting(kSuccess); };
  outcome.OnSubmitAccepted(kRequest);
  EXPECT_THAT(ops.log, ElementsAre("navigate " + kRequest, "stop timer", "success dialog", "end"));
  EXPECT_EQ(outcome.GetState(), State::Ended);
}

TEST_F(SubmissionOutcomeTest, TimeOutOffersTheFailureDialogAndGivingUpEnds) {
  Submit();
  FailureDialogAnswers(0);
  outcome.OnTimerElapsed(SubmissionOutcome::kTimerId);
  EXPECT_THAT(ops.log, ElementsAre("stop timer", "failure dialog", "end"));
  EXPECT_EQ(outcome.GetState(), State::Ended);
}

TEST_F(SubmissionOutcomeTest, AnyOtherFailureDialogResultRetriesTheIdenticalUrl) {
  // 1 is the retry button; -1 a dialog that could not be created.
  for (int answer : {1, 2, -1}) {
    auto each = AnotherWaiting();
    FailureDialogAnswers(answer);
    each->OnTimerElapsed(SubmissionOutcome::kTimerId);
    EXPECT_THAT(ops.log, ElementsAre("stop timer", "failure dialog", "navigate " + kRequest, "start timer"));
    EXPECT_EQ(each->GetState(), State::Waiting);
  }
}

TEST_F(SubmissionOutcomeTest, OneNavigateForEachWaitAndEveryRetrySendsTheSameUrl) {
  outcome.OnSubmitAccepted(kRequest);
  for (int retry = 0; retry < 3; ++retry) {
    FailureDialogAnswers(1);
    outcome.OnTimerElapsed(SubmissionOutcome::kTimerId);
  }
  outcome.OnNavigationStarting(kSuccess);
  const std::string navigate = "navigate " + kRequest;
  const std::vector<std::string> expected = {navigate, "start timer",                                  //
                                             "stop timer", "failure dialog", navigate, "start timer",  //
                                             "stop timer", "failure dialog", navigate, "start timer",  //
                                             "stop timer", "failure dialog", navigate, "start timer",  //
                                             "stop timer", "success dialog", "end"};
  EXPECT_EQ(ops.log, expected);
}

TEST_F(SubmissionOutcomeTest, TimerElapsesOnlyMatterForTimerOneWhileWaiting) {
  outcome.OnTimerElapsed(SubmissionOutcome::kTimerId);  // Editing: no timer runs
  EXPECT_EQ(outcome.GetState(), State::Editing);
  Submit();
  for (std::uintptr_t id : {0u, 2u, 1111u}) outcome.OnTimerElapsed(id);
  EXPECT_THAT(ops.log, IsEmpty());
  EXPECT_EQ(outcome.GetState(), State::Waiting);
}

TEST_F(SubmissionOutcomeTest, SuccessWhileTheFailureDialogIsOpenEndsWhateverTheChoice) {
  for (int choice : {1, 0}) {
    auto each = AnotherWaiting();
    FailureDialogAnswers(choice, [&each] { each->OnNavigationStarting(kSuccess); });
    each->OnTimerElapsed(SubmissionOutcome::kTimerId);
    // No second request after the server accepted the first.
    EXPECT_THAT(ops.log, ElementsAre("stop timer", "failure dialog", "stop timer", "success dialog", "end"))
        << "choice " << choice;
    EXPECT_EQ(each->GetState(), State::Ended);
  }
}

TEST_F(SubmissionOutcomeTest, SuccessBeforeAnySubmissionStillCounts) {
  outcome.OnNavigationStarting(kSuccess);
  EXPECT_THAT(ops.log, ElementsAre("stop timer", "success dialog", "end"));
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
       [](SubmissionOutcome& o, RecordingOperations& ops) {
         o.OnSubmitAccepted(kRequest);
         ops.failureAnswers.push_back([&o] {
           o.OnClosePressed();
           return 1;
         });
         o.OnTimerElapsed(SubmissionOutcome::kTimerId);
       },
       {navigate, "start timer", "stop timer", "failure dialog", "end"}},
      {"Succeeded",
       [](SubmissionOutcome& o, RecordingOperations& ops) {
         o.OnSubmitAccepted(kRequest);
         ops.successAnswers.push_back([&o] {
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
    EXPECT_EQ(recording.log, each.log) << "close in " << each.state;
    EXPECT_EQ(machine.GetState(), State::Ended) << "close in " << each.state;
  }
}

}  // namespace
}  // namespace quellor
