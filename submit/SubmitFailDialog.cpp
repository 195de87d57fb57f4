#include "submit/SubmitFailDialog.h"

#include "res/ResourceIds.h"
#include "res/Texts.h"

namespace quellor {

namespace {

constexpr std::array<unsigned, kButtonImageSlots> kAgainImages{IDB_SUBMIT_AGAIN_NORMAL, 0, IDB_SUBMIT_AGAIN_HOVER,
                                                               IDB_SUBMIT_AGAIN_PRESSED, 0};
constexpr std::array<unsigned, kButtonImageSlots> kGiveUpImages{IDB_GIVE_UP_NORMAL, 0, IDB_GIVE_UP_HOVER,
                                                                IDB_GIVE_UP_PRESSED, 0};

}  // namespace

CSubmitFailDialog::CSubmitFailDialog(FailureCause cause)
    : CTranslucentDialog(IDD_SUBMIT_FAIL_DIALOG,
                         cause == FailureCause::Unreachable ? IDB_UNREACHABLE_BACKGROUND : IDB_FAILURE_BACKGROUND),
      m_cause(cause) {}

void CSubmitFailDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDOK, m_btnAgain);
  DDX_Control(pDX, IDCANCEL, m_btnGiveUp);
}

void CSubmitFailDialog::OnInitChildrenWnds() {
  SetAccessibleDescription(m_cause == FailureCause::Unreachable ? texts::kUnreachableDescription
                                                                : texts::kFailureDescription);
  m_btnAgain.LoadImageList(kAgainImages);
  m_btnAgain.SetAccessibleName(texts::kSubmitAgainCaption);
  RegisterButton(&m_btnAgain);
  m_btnGiveUp.LoadImageList(kGiveUpImages);
  m_btnGiveUp.SetAccessibleName(texts::kGiveUpCaption);
  RegisterButton(&m_btnGiveUp);
}

std::span<const CommandEntry> CSubmitFailDialog::GetCommandTable() const {
  static const CommandEntry table[] = {OnClicked(IDOK, &CSubmitFailDialog::OnSubmitAgainClicked),
                                       OnClicked(IDCANCEL, &CSubmitFailDialog::OnCloseClicked)};
  return table;
}

void CSubmitFailDialog::OnSubmitAgainClicked() { EndDialog(1); }

void CSubmitFailDialog::OnCloseClicked() { EndDialog(0); }

}  // namespace quellor
