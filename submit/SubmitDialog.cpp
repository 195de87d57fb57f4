#include "submit/SubmitDialog.h"

#include "res/ResourceIds.h"
#include "res/Texts.h"

namespace quellor {

namespace {

constexpr std::array<unsigned, kButtonImageSlots> kSubmitImages{IDB_SUBMIT_NORMAL, 0, IDB_SUBMIT_HOVER,
                                                                IDB_SUBMIT_PRESSED, 0};
constexpr std::array<unsigned, kButtonImageSlots> kSubmittingImages{IDB_BUSY_NORMAL, 0, IDB_BUSY_HOVER,
                                                                    IDB_BUSY_PRESSED, 0};
constexpr std::array<unsigned, kButtonImageSlots> kCloseImages{IDB_CLOSE_NORMAL, 0, IDB_CLOSE_HOVER, IDB_CLOSE_HOVER,
                                                               0};

// Summary lines in black, prompts in red, typed text in white.
constexpr float kLinePixels = 14;
constexpr float kPromptPixels = 12;
constexpr float kFieldPixels = 14;
constexpr ARGB kLineColour = 0xFF000000u;
constexpr ARGB kPromptColour = 0xFFC80000u;
constexpr ARGB kFieldColour = 0xFFFFFFFFu;

}  // namespace

CSubmitDialog::CSubmitDialog() : CTranslucentDialog(IDD_SUBMIT_DIALOG, IDB_SUBMIT_BACKGROUND) {}

void CSubmitDialog::DoDataExchange(CDataExchange* pDX) {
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
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return true;
  return CTranslucentDialog::PreTranslateMessage(pMsg);
}

void CSubmitDialog::OnInitChildrenWnds() {
  m_btnSubmit.LoadImageList(kSubmitImages);
  RegisterButton(&m_btnSubmit);
  m_btnSubmitting.LoadImageList(kSubmittingImages);
  RegisterButton(&m_btnSubmitting);
  m_btnSubmitting.ShowWindow(SW_HIDE);
  m_btnClose.LoadImageList(kCloseImages);
  RegisterButton(&m_btnClose);

  const std::pair<CTranslucentText*, const std::string*> lines[] = {
      {&m_textCpu, &m_strCpu}, {&m_textGpu, &m_strGpu}, {&m_textMemory, &m_strMemory}, {&m_textOs, &m_strOs}};
  for (const auto& [line, text] : lines) {
    line->SetFont(texts::kFontYaHei, kLinePixels, UnitPixel);
    line->SetTextColor(kLineColour);
    line->SetWindowText(*text);
    RegisterTranslucentWnd(line);
  }

  const auto prompt = [this](CTranslucentText& tip, const char* text) {
    tip.SetFont(texts::kFontYaHei, kPromptPixels, UnitPixel);
    tip.SetTextColor(kPromptColour);
    tip.SetWindowText(text);
    tip.ShowWindow(SW_HIDE);
    RegisterTranslucentWnd(&tip);
  };
  prompt(m_textPhoneTip, texts::kPhonePrompt);
  for (CTranslucentEdit* field : {&m_editPhone, &m_editEmail}) {
    field->SetFont(texts::kFontArial, kFieldPixels, UnitPixel);
    field->SetTextColor(kFieldColour);
    RegisterTranslucentWnd(field);
  }
  prompt(m_textEmailTip, texts::kEmailPrompt);
}

}  // namespace quellor
