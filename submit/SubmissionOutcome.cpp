#include "submit/SubmissionOutcome.h"

namespace quellor {

SubmissionOutcome::SubmissionOutcome(ISubmissionOperations& operations, std::string successUrl)
    : m_operations(operations), m_successUrl(std::move(successUrl)) {}

std::string SubmissionOutcome::SuccessUrl(std::string_view siteRoot) {
  return std::string(siteRoot) + "pztest/success.html";
}

void SubmissionOutcome::OnSubmitAccepted(const std::string& url) {
  if (m_state != State::Editing) return;
  m_strUrl = url;
  Send();
}

void SubmissionOutcome::Send() {
  m_state = State::Waiting;
  m_operations.Navigate(m_strUrl);
  // An engine may report the success page before Navigate returns; the wait
  // is then over before it began.
  if (m_state == State::Waiting) m_operations.StartTimer();
}

void SubmissionOutcome::OnNavigationStarting(std::string_view url) {
  // Exact, case-sensitive, byte for byte: another case, a query, a fragment,
  // another host or path are no success.
  if (url != m_successUrl) return;
  // The success dialog is shown once, however often the page is reported.
  if (m_state == State::Succeeded || m_state == State::Ended) return;
  m_operations.StopTimer();
  if (m_state == State::Failed) {
    // The failure dialog is open: it goes first, and Fail shows the success
    // dialog once its loop has returned, so nothing of the wait is left
    // behind the success dialog.
    m_state = State::Succeeded;
    m_operations.EndResultDialog();
    return;
  }
  m_state = State::Succeeded;
  m_operations.RunResultDialog(ResultDialog::Success);
  End();
}

void SubmissionOutcome::OnTimerElapsed(std::uintptr_t timerId) {
  if (timerId != kTimerId || m_state != State::Waiting) return;
  Fail(ResultDialog::TimedOut);
}

void SubmissionOutcome::OnNavigateError() {
  if (m_state == State::Waiting) Fail(ResultDialog::Unreachable);
}

void SubmissionOutcome::Fail(ResultDialog failure) {
  m_operations.StopTimer();
  m_state = State::Failed;
  const int choice = m_operations.RunResultDialog(failure);
  // The success page came while the failure dialog was open, and ended it.
  if (m_state == State::Succeeded) {
    m_operations.RunResultDialog(ResultDialog::Success);
    End();
    return;
  }
  // The dialog was closed meanwhile: the submission is over, and a retry
  // would send the request a second time for nothing.
  if (m_state != State::Failed) return;
  if (choice != 0) {
    Send();
  } else {
    End();
  }
}

void SubmissionOutcome::OnClosePressed() { End(); }

void SubmissionOutcome::End() {
  if (m_state == State::Ended) return;
  m_state = State::Ended;
  m_operations.EndSubmitDialog();
}

}  // namespace quellor
