#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quellor {

// The result dialogs the outcome can run: the success dialog, and the
// failure dialog for each way the wait can end without success (the same
// buttons and the same retry, other words).
enum class ResultDialog { Success, TimedOut, Unreachable };

// What the outcome acts through; the submit dialog binds these to its
// browser control, its window timer and the result dialogs. All run on the
// user-interface thread, and RunResultDialog runs a nested modal loop in
// which further events of the outcome may arrive.
class ISubmissionOperations {
 public:
  virtual ~ISubmissionOperations() = default;

  // The browser control loads `url` (a plain GET).
  virtual void Navigate(const std::string& url) = 0;
  // Timer SubmissionOutcome::kTimerId of the submit dialog, one period of
  // SubmissionOutcome::kTimeoutMs.
  virtual void StartTimer() = 0;
  virtual void StopTimer() = 0;
  // Runs the dialog modally and returns its DoModal result.
  virtual int RunResultDialog(ResultDialog dialog) = 0;
  // Ends the result dialog that RunResultDialog is running, if any (its
  // RunResultDialog then returns).
  virtual void EndResultDialog() = 0;
  // EndDialog(0) on the submit dialog.
  virtual void EndSubmitDialog() = 0;
};

// After a press of the submit button has produced the request URL, the
// request is sent by navigating the browser, and the first navigation the
// browser starts to exactly the success page means the server accepted it:
// the success dialog is shown and the submit dialog ends. If none comes
// within 80 seconds, or the request cannot reach the site at all (no HTTP
// answer: the network failed), the failure dialog offers to send the
// identical URL again (a full new wait) or to give up, which ends the
// submit dialog. A success that comes while the failure dialog is open
// ends that dialog first: success ends every dialog of the wait.
class SubmissionOutcome {
 public:
  enum class State { Editing, Waiting, Failed, Succeeded, Ended };

  static constexpr std::uintptr_t kTimerId = 1;
  static constexpr unsigned kTimeoutMs = 80000;

  // `successUrl` is the configured site root followed by
  // "pztest/success.html" (SuccessUrl).
  SubmissionOutcome(ISubmissionOperations& operations, std::string successUrl);

  static std::string SuccessUrl(std::string_view siteRoot);

  // The events.
  // The submit command accepted the input and built `url`: it is sent and
  // kept for retries. Only the first acceptance counts; the submit button
  // is gone after it.
  void OnSubmitAccepted(const std::string& url);
  // The browser starts a navigation to `url` (8-bit text), in any frame.
  void OnNavigationStarting(std::string_view url);
  // A timer of the submit dialog elapsed.
  void OnTimerElapsed(std::uintptr_t timerId);
  // The browser's navigation got no HTTP answer at all (NavigateError):
  // while waiting, the wait ends at once as if its time were up.
  void OnNavigateError();
  // The close button: ends the submit dialog in every state.
  void OnClosePressed();

  State GetState() const { return m_state; }
  // The request URL sent, empty before the first acceptance.
  const std::string& Url() const { return m_strUrl; }
  const std::string& SuccessPage() const { return m_successUrl; }

 private:
  void Send();
  // The wait is over without success: the failure dialog that says why,
  // then a retry or the end.
  void Fail(ResultDialog failure);
  void End();

  ISubmissionOperations& m_operations;
  std::string m_successUrl;
  std::string m_strUrl;
  State m_state = State::Editing;
};

}  // namespace quellor
