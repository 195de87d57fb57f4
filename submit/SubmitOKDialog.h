#pragma once

#include "ui/TranslucentButton.h"
#include "ui/TranslucentDialog.h"

namespace quellor {

// The success dialog, on template 170 and background 166: the confirm
// button (IDOK) where the template puts it and the link button to the web
// site at (80, 80).
class CSubmitOKDialog : public CTranslucentDialog {
 public:
  CSubmitOKDialog();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitChildrenWnds() override;

 private:
  CTranslucentButton m_btnOk;
  CTranslucentButton m_btnSiteLink;
};

}  // namespace quellor
