#pragma once

#include "ui/TranslucentButton.h"
#include "ui/TranslucentDialog.h"

namespace quellor {

// The failure dialog, on template 184 and background 177: submit again
// (IDOK) on the left and give up (IDCANCEL) on the right, both where the
// template puts them.
class CSubmitFailDialog : public CTranslucentDialog {
 public:
  CSubmitFailDialog();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitChildrenWnds() override;

 private:
  CTranslucentButton m_btnAgain;
  CTranslucentButton m_btnGiveUp;
};

}  // namespace quellor
