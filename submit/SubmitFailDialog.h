#pragma once

#include "ui/TranslucentButton.h"
#include "ui/TranslucentDialog.h"

namespace quellor {

// Why the wait for the site's answer ended without success.
enum class FailureCause {
  // 80 seconds passed without the success page.
  TimedOut,
  // The request got no answer at all: no connection, an unknown name, a
  // certificate or proxy that failed.
  Unreachable,
};

// The failure dialog, on template 184: submit again (IDOK) on the left and
// give up (IDCANCEL) on the right, both where the template puts them, over
// the background that says what happened (177 for the time-out, 189 when
// the site could not be reached). DoModal returns 1 to submit again (its
// button, Enter) and 0 to give up (its button, Escape, a request to close
// it), whatever the cause.
class CSubmitFailDialog : public CTranslucentDialog {
 public:
  explicit CSubmitFailDialog(FailureCause cause = FailureCause::TimedOut);

  FailureCause GetCause() const { return m_cause; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitChildrenWnds() override;
  std::span<const CommandEntry> GetCommandTable() const override;

 private:
  // Ends the dialog with 1 directly: there is nothing to exchange.
  void OnSubmitAgainClicked();
  // Ends the dialog with 0.
  void OnCloseClicked();

  FailureCause m_cause;
  CTranslucentButton m_btnAgain;
  CTranslucentButton m_btnGiveUp;
};

}  // namespace quellor
