#pragma once

#include "ui/AniButton.h"
#include "ui/Image.h"
#include "ui/TranslucentButton.h"
#include "ui/TranslucentDialog.h"

namespace quellor {

// The main window, on template 129 and background 130: a close button and
// a start button, the detecting animation standing hidden in the start
// button's place, and the site button (1000) disabled and never drawn. Its
// title names the task-bar entry.
class CBgDlg : public CTranslucentDialog {
 public:
  CBgDlg();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The kit's set-up and first composition, then the icon and the title.
  bool OnInitDialog() override;
  void OnInitChildrenWnds() override;

 private:
  // The window icon from icon group 128, at the desktop's usual icon size.
  CImage m_icon;
  CTranslucentButton m_btnSite;
  CTranslucentButton m_btnClose;
  CAniButton m_btnDetecting;
  CTranslucentButton m_btnStart;
};

}  // namespace quellor
