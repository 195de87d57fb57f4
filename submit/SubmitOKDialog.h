#pragma once

#include "ui/TranslucentButton.h"
#include "ui/TranslucentDialog.h"

#include <string>

namespace quellor {

// The success dialog, on template 170 and background 166: the confirm
// button (IDOK) where the template puts it and the link button to the web
// site at (80, 80). The confirm button and Enter end it with IDOK, Escape
// and a request to close it with IDCANCEL; the link button opens the site
// and leaves the dialog open.
class CSubmitOKDialog : public CTranslucentDialog {
 public:
  CSubmitOKDialog();

  // The site the link button opens; set before DoModal.
  std::string m_strSiteRoot;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitChildrenWnds() override;
  std::span<const CommandEntry> GetCommandTable() const override;

 private:
  void OnSiteLinkClicked();

  CTranslucentButton m_btnOk;
  CTranslucentButton m_btnSiteLink;
};

}  // namespace quellor
