#include "submit/SubmitOKDialog.h"

#include "res/ResourceIds.h"
#include "res/Texts.h"
#include "submit/OpenSiteRoot.h"

namespace quellor {

namespace {

constexpr std::array<unsigned, kButtonImageSlots> kOkImages{IDB_CONFIRM_NORMAL, 0, IDB_CONFIRM_HOVER,
                                                            IDB_CONFIRM_PRESSED, 0};
constexpr std::array<unsigned, kButtonImageSlots> kSiteLinkImages{IDB_LINK_NORMAL, 0, IDB_LINK_HOVER, IDB_LINK_PRESSED,
                                                                  0};
constexpr CPoint kSiteLinkPosition{80, 80};

}  // namespace

CSubmitOKDialog::CSubmitOKDialog() : CTranslucentDialog(IDD_SUBMIT_OK_DIALOG, IDB_SUCCESS_BACKGROUND) {}

void CSubmitOKDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDOK, m_btnOk);
  DDX_Control(pDX, IDC_SITE_LINK, m_btnSiteLink);
}

void CSubmitOKDialog::OnInitChildrenWnds() {
  SetAccessibleDescription(texts::kSuccessDescription);
  m_btnOk.LoadImageList(kOkImages);
  m_btnOk.SetAccessibleName(texts::kConfirmCaption);
  RegisterButton(&m_btnOk);
  m_btnSiteLink.LoadImageList(kSiteLinkImages);
  m_btnSiteLink.SetAccessibleName(texts::kSiteLinkCaption);
  // It looks like and opens a web page's link.
  m_btnSiteLink.SetAccessibleRole(AccessibleRole::Link);
  m_btnSiteLink.SetWindowPos(nullptr, kSiteLinkPosition.x, kSiteLinkPosition.y, -1, -1, SWP_SHOWWINDOW);
  RegisterButton(&m_btnSiteLink);
}

std::span<const CommandEntry> CSubmitOKDialog::GetCommandTable() const {
  static const CommandEntry table[] = {OnClicked(IDC_SITE_LINK, &CSubmitOKDialog::OnSiteLinkClicked)};
  return table;
}

void CSubmitOKDialog::OnSiteLinkClicked() { OpenSiteRoot(m_strSiteRoot); }

}  // namespace quellor
