#pragma once

#include "ui/TranslucentButton.h"
#include "ui/TranslucentDialog.h"

namespace quellor {

// The failure dialog, on template 184 and background 177: submit again
// (IDOK) on the left and give up (IDCANCEL) on the right, both where the
// template puts them. DoModal returns 1 to submit again (its button, Enter)
// and 0 to give up (its button, Escape, a request to close it).
class CSubmitFailDialog : public CTranslucentDialog {
 public:
  CSubmitFailDialog();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitChildrenWnds() override;
  std::span<const CommandEntry> GetCommandTable() const override;

 private:
  // Ends the dialog with 1 directly: there is nothing to exchange.
  void OnSubmitAgainClicked();
  // Ends the dialog with 0.
  void OnCloseClicked();

  CTranslucentButton m_btnAgain;
  CTranslucentButton m_btnGiveUp;
};

}  // namespace quellor
