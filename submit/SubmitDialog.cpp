#include "submit/SubmitDialog.h"

#include "res/ResourceIds.h"
#include "res/Texts.h"
#include "submit/SubmissionRequest.h"
#include "submit/SubmitFailDialog.h"
#include "submit/SubmitOKDialog.h"
#include "submit/Validation.h"

#include <string>
#include <tuple>
#include <utility>

namespace quellor {

namespace {

constexpr std::array<unsigned, kButtonImageSlots> kSubmitImages{IDB_SUBMIT_NORMAL, 0, IDB_SUBMIT_HOVER,
                                                                IDB_SUBMIT_PRESSED, 0};
// The busy button's second frame, shown every other beat while the request
// is out, is its hover image, in the checked slot.
constexpr std::array<unsigned, kButtonImageSlots> kSubmittingImages{IDB_BUSY_NORMAL, 0, IDB_BUSY_HOVER,
                                                                    IDB_BUSY_PRESSED, IDB_BUSY_HOVER};
constexpr UINT_PTR kBusyTimerId = 2;
constexpr unsigned kBusyBeatMs = 500;
constexpr std::array<unsigned, kButtonImageSlots> kCloseImages{IDB_CLOSE_NORMAL, 0, IDB_CLOSE_HOVER, IDB_CLOSE_HOVER,
                                                               0};

// Summary lines in black, prompts in red, typed text in white.
constexpr float kLinePixels = 14;
constexpr float kPromptPixels = 12;
constexpr float kFieldPixels = 14;
constexpr ARGB kLineColour = 0xFF000000u;
constexpr ARGB kPromptColour = 0xFFC80000u;
constexpr ARGB kFieldColour = 0xFFFFFFFFu;

// Eleven digits of a mobile number; 254 characters, the longest an e-mail
// address can be (RFC 5321's path limit less its angle brackets).
constexpr std::size_t kPhoneLimit = 11;
constexpr std::size_t kEmailLimit = 254;

}  // namespace

CSubmitDialog::CSubmitDialog() : CTranslucentDialog(IDD_SUBMIT_DIALOG, IDB_SUBMIT_BACKGROUND) {}

void CSubmitDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_BROWSER, m_browser);
  DDX_Control(pDX, IDC_CPU, m_textCpu);
  DDX_Control(pDX, IDC_GPU, m_textGpu);
  DDX_Control(pDX, IDC_MEMORY, m_textMemory);
  DDX_Control(pDX, IDC_OS, m_textOs);
  DDX_Control(pDX, IDC_PHONE, m_editPhone);
  DDX_Control(pDX, IDC_SUBMIT, m_btnSubmit);
  DDX_Control(pDX, IDC_SUBMIT_CLOSE, m_btnClose);
  DDX_Control(pDX, IDC_SUBMITTING, m_btnSubmitting);
  DDX_Control(pDX, IDC_PHONE_TIP, m_textPhoneTip);
  DDX_Control(pDX, IDC_EMAIL, m_editEmail);
  DDX_Control(pDX, IDC_EMAIL_TIP, m_textEmailTip);
}

bool CSubmitDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN || (pMsg->wParam != VK_RETURN && pMsg->wParam != VK_ESCAPE))
    return CTranslucentDialog::PreTranslateMessage(pMsg);
  // Enter in a field, or on the submit button, is the submit button's
  // command while that button is shown; on the close button it is nothing.
  CWnd* focus = GetFocus();
  const bool fromSubmitPlace = focus == &m_editEmail || focus == &m_editPhone || focus == &m_btnSubmit;
  if (pMsg->wParam == VK_RETURN && fromSubmitPlace && m_btnSubmit.IsVisibleFlag() && m_btnSubmit.IsWindowEnabled()) {
    SendMessage(WM_COMMAND, MakeCommandParam(IDC_SUBMIT, BN_CLICKED), reinterpret_cast<LPARAM>(m_btnSubmit.m_hWnd));
  }
  return true;
}

bool CSubmitDialog::OnInitDialog() {
  m_outcome.emplace(static_cast<ISubmissionOperations&>(*this), SubmissionOutcome::SuccessUrl(m_settings.siteRoot));
  return CTranslucentDialog::OnInitDialog();
}

void CSubmitDialog::OnInitChildrenWnds() {
  SetAccessibleDescription(texts::kSubmitDialogDescription);
  m_btnSubmit.LoadImageList(kSubmitImages);
  RegisterButton(&m_btnSubmit);
  m_btnSubmitting.LoadImageList(kSubmittingImages);
  RegisterButton(&m_btnSubmitting);
  m_btnSubmitting.ShowWindow(SW_HIDE);
  m_btnClose.LoadImageList(kCloseImages);
  RegisterButton(&m_btnClose);

  const std::tuple<CTranslucentText*, const std::string*, const char*> lines[] = {
      {&m_textCpu, &m_strCpu, texts::kCpuLabel},
      {&m_textGpu, &m_strGpu, texts::kGpuLabel},
      {&m_textMemory, &m_strMemory, texts::kMemoryLabel},
      {&m_textOs, &m_strOs, texts::kOsLabel}};
  for (const auto& [line, text, caption] : lines) {
    line->SetFont(texts::kFontYaHei, kLinePixels, UnitPixel);
    line->SetTextColor(kLineColour);
    line->SetWindowText(*text);
    // The caption beside the line is part of the background image; a line
    // left empty is one the detection did not find.
    line->SetAccessibleName(std::string(caption) + texts::kLabelSeparator +
                            (text->empty() ? texts::kNotDetected : *text));
    RegisterTranslucentWnd(line);
  }

  const auto prompt = [this](CTranslucentText& tip, const char* text) {
    tip.SetFont(texts::kFontYaHei, kPromptPixels, UnitPixel);
    tip.SetTextColor(kPromptColour);
    tip.SetWindowText(text);
    tip.ShowWindow(SW_HIDE);
    // Heard when it appears, as the red text is seen.
    tip.SetAccessibleRole(AccessibleRole::Alert);
    RegisterTranslucentWnd(&tip);
  };
  prompt(m_textPhoneTip, texts::kPhonePrompt);
  for (CTranslucentEdit* field : {&m_editPhone, &m_editEmail}) {
    field->SetFont(texts::kFontArial, kFieldPixels, UnitPixel);
    field->SetTextColor(kFieldColour);
    RegisterTranslucentWnd(field);
  }
  m_editPhone.SetLimitText(kPhoneLimit);
  m_editPhone.SetInputPurpose(InputPurpose::Phone);
  m_editEmail.SetLimitText(kEmailLimit);
  m_editEmail.SetInputPurpose(InputPurpose::Email);
  prompt(m_textEmailTip, texts::kEmailPrompt);
  // The fields' labels are part of the background image.
  m_editEmail.SetAccessibleName(texts::kEmailLabel);
  m_editPhone.SetAccessibleName(texts::kPhoneLabel);
}

std::span<const CommandEntry> CSubmitDialog::GetCommandTable() const {
  static const CommandEntry table[] = {OnClicked(IDC_SUBMIT_CLOSE, &CSubmitDialog::OnCloseClicked),
                                       OnClicked(IDC_SUBMIT, &CSubmitDialog::OnSubmitClicked)};
  return table;
}

std::span<const EventSinkEntry> CSubmitDialog::GetEventSinkTable() const {
  static const EventSinkEntry table[] = {
      OnEvent(IDC_BROWSER, DISPID_BEFORENAVIGATE2, &CSubmitDialog::OnBeforeNavigate2),
      OnEvent(IDC_BROWSER, DISPID_NAVIGATEERROR, &CSubmitDialog::OnNavigateError)};
  return table;
}

void CSubmitDialog::OnCloseClicked() {
  if (m_outcome) {
    m_outcome->OnClosePressed();
  } else {
    EndDialog(0);
  }
}

void CSubmitDialog::OnSubmitClicked() {
  if (!m_outcome) return;
  const std::string phone = m_editPhone.GetText();
  const std::string email = m_editEmail.GetText();
  bool invalid = false;

  // Both prompts are brought up to date on every press, so a corrected
  // field loses its prompt while the other may gain one. An empty e-mail
  // field ends the check at once; the phone prompt is up to date by then.
  if (!phone.empty() && ValidatePhoneNumber(phone)) {
    ShowPrompt(m_textPhoneTip, texts::kPhonePrompt, false);
  } else {
    ShowPrompt(m_textPhoneTip, texts::kPhonePrompt, true);
    invalid = true;
  }
  if (email.empty()) {
    ShowPrompt(m_textEmailTip, texts::kEmailPrompt, true);
    return;
  }
  if (ValidateEmail(email)) {
    ShowPrompt(m_textEmailTip, texts::kEmailPrompt, false);
  } else {
    ShowPrompt(m_textEmailTip, texts::kEmailPrompt, true);
    invalid = true;
  }
  if (invalid) return;

  // The busy button takes the submit button's place for the rest of the
  // dialog's life, so the request is built once; a retry resends it. The
  // fields show what was sent from now on: a retry sends what the player
  // sees.
  m_btnSubmit.ShowWindow(SW_HIDE);
  m_btnSubmitting.ShowWindow(SW_SHOW);
  m_editPhone.SetReadOnly(true);
  m_editEmail.SetReadOnly(true);
  m_outcome->OnSubmitAccepted(BuildSubmissionUrl(m_report, phone, email, m_settings));
}

void CSubmitDialog::ShowPrompt(CTranslucentText& tip, const char* text, bool show) {
  const bool textChanged = tip.GetWindowText() != text;
  const bool wasShown = tip.IsVisibleFlag();
  tip.SetWindowText(text);
  tip.ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (textChanged && show && wasShown) tip.UpdateState();
}

bool CSubmitDialog::OnCommand(int id, UINT code) {
  CTranslucentText* tip = id == IDC_PHONE ? &m_textPhoneTip : id == IDC_EMAIL ? &m_textEmailTip : nullptr;
  const char* rulePrompt = id == IDC_PHONE ? texts::kPhonePrompt : texts::kEmailPrompt;
  if (tip == nullptr) return CTranslucentDialog::OnCommand(id, code);
  switch (code) {
    case EN_MAXTEXT: ShowPrompt(*tip, texts::kFieldFullPrompt, true); return true;
    case EN_REFUSEDTEXT: ShowPrompt(*tip, texts::kAsciiOnlyPrompt, true); return true;
    case EN_CHANGE:
      // The rule's own prompt stays until the next press of submit.
      if (tip->IsVisibleFlag() && tip->GetWindowText() != rulePrompt) ShowPrompt(*tip, rulePrompt, false);
      return true;
    default: return CTranslucentDialog::OnCommand(id, code);
  }
}

void CSubmitDialog::OnBeforeNavigate2(const std::string& url) {
  // Once the dialog has ended, whatever the engine still reports is for a
  // window that is going away.
  if (m_outcome && !IsEnded()) m_outcome->OnNavigationStarting(url);
}

void CSubmitDialog::OnNavigateError(const std::string&) {
  if (m_outcome && !IsEnded()) m_outcome->OnNavigateError();
}

void CSubmitDialog::OnTimer(UINT_PTR id) {
  if (id == kBusyTimerId) {
    ShowBusyBeat(!m_btnSubmitting.IsChecked());
    return;
  }
  if (m_outcome && !IsEnded()) m_outcome->OnTimerElapsed(id);
}

void CSubmitDialog::ShowBusyBeat(bool second) { m_btnSubmitting.SetCheck(second); }

void CSubmitDialog::Navigate(const std::string& url) { m_browser.Navigate(url); }

// The busy button beats while the wait runs, and only then.
void CSubmitDialog::StartTimer() {
  SetTimer(SubmissionOutcome::kTimerId, SubmissionOutcome::kTimeoutMs);
  SetTimer(kBusyTimerId, kBusyBeatMs);
}

void CSubmitDialog::StopTimer() {
  KillTimer(SubmissionOutcome::kTimerId);
  KillTimer(kBusyTimerId);
  ShowBusyBeat(false);
}

int CSubmitDialog::RunResultDialog(ResultDialog dialog) {
  const auto run = [this](CDialog& shown) {
    CDialog* const outer = std::exchange(m_resultDialog, &shown);
    const int result = shown.DoModal();
    m_resultDialog = outer;
    return result;
  };
  if (dialog == ResultDialog::Success) {
    CSubmitOKDialog success;
    success.m_strSiteRoot = m_settings.siteRoot;
    return run(success);
  }
  CSubmitFailDialog failure(dialog == ResultDialog::Unreachable ? FailureCause::Unreachable : FailureCause::TimedOut);
  return run(failure);
}

void CSubmitDialog::EndResultDialog() {
  // 0 is the failure dialog's give-up: whoever reads it does not retry.
  if (m_resultDialog != nullptr) m_resultDialog->EndDialog(0);
}

void CSubmitDialog::EndSubmitDialog() { EndDialog(0); }

}  // namespace quellor
