#include "tools/gallery/GalleryWindows.h"

namespace quellor::gallery {

namespace {

// The submit dialog's sample summary lines, one per line control.
constexpr const char* kCpu = "Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz";
constexpr const char* kGpu = "NVIDIA GeForce RTX 3060";
constexpr const char* kMemory = "16G";
constexpr const char* kOs = "Microsoft Windows 10 专业版";

void PlaceAndShow(CWnd& control, int x, int y) { control.SetWindowPos(nullptr, x, y, -1, -1, SWP_SHOWWINDOW); }

}  // namespace

bool CGalleryDialog::OnInitDialog() {
  CTranslucentDialog::OnInitDialog();
  // Focus placed by the options must not be moved by the dialog manager.
  return !ApplyOptions();
}

void CGalleryDialog::ApplyState(const char* name, CTranslucentButton& button) {
  auto found = m_options.states.find(name);
  if (found == m_options.states.end()) found = m_options.states.find("all");
  if (found == m_options.states.end()) return;
  // The states come about as the mouse would bring them: hover, then a
  // press (whose capture is given back, so the real pointer stays free).
  switch (found->second) {
    case ButtonState::Normal: break;
    case ButtonState::Hover: button.SendMessage(WM_MOUSEHOVER); break;
    case ButtonState::Pressed:
      button.SendMessage(WM_MOUSEHOVER);
      button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam({1, 1}));
      ReleaseCapture();
      break;
    case ButtonState::Disabled: button.EnableWindow(false); break;
  }
}

void CGalleryDialog::OnTimer(UINT_PTR id) {
  if (id != kCloseTimer) return;
  m_timedOut = true;
  EndDialog(IDCANCEL);
}

// The main window's set-up: close at (640, 26), animation and start button
// sharing (447, 305), control 1000 disabled and never drawn.
void CMainLook::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1000, m_btnSite);
  DDX_Control(pDX, 1001, m_btnClose);
  DDX_Control(pDX, 1002, m_btnAnimation);
  DDX_Control(pDX, 1003, m_btnStart);
}

void CMainLook::OnInitChildrenWnds() {
  m_btnSite.EnableWindow(false);
  m_btnClose.LoadImageList({133, 0, 134, 134, 0});
  PlaceAndShow(m_btnClose, 640, 26);
  RegisterButton(&m_btnClose);
  m_btnAnimation.LoadImageList({135, 136, 137});
  m_btnAnimation.SetWindowPos(nullptr, 447, 305, -1, -1, SWP_HIDEWINDOW);
  m_btnAnimation.ShowWindow(SW_HIDE);
  m_btnAnimation.SizeToContent();
  m_btnAnimation.SetWindowText("");
  RegisterTranslucentWnd(&m_btnAnimation);
  m_btnStart.LoadImageList({138, 0, 139, 139, 0});
  PlaceAndShow(m_btnStart, 447, 305);
  RegisterButton(&m_btnStart);
  SetWindowText("Quellor-电脑配置检测器");
}

bool CMainLook::ApplyOptions() {
  ApplyState("close", m_btnClose);
  ApplyState("start", m_btnStart);
  if (m_options.animating) {
    m_btnStart.ShowWindow(SW_HIDE);
    m_btnAnimation.ShowWindow(SW_SHOW);
    for (int frame = 0; frame < m_options.frame; ++frame) m_btnAnimation.SendMessage(WM_TIMER, CAniButton::kTimerId);
  }
  return false;
}

// The submit dialog's set-up, in its drawing order.
void CSubmitLook::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1012, m_textCpu);
  DDX_Control(pDX, 1013, m_textGpu);
  DDX_Control(pDX, 1014, m_textMemory);
  DDX_Control(pDX, 1015, m_textOs);
  DDX_Control(pDX, 1010, m_editPhone);
  DDX_Control(pDX, 1011, m_btnSubmit);
  DDX_Control(pDX, 1016, m_btnClose);
  DDX_Control(pDX, 1017, m_btnSubmitting);
  DDX_Control(pDX, 1018, m_textPhoneTip);
  DDX_Control(pDX, 1019, m_editEmail);
  DDX_Control(pDX, 1020, m_textEmailTip);
}

void CSubmitLook::OnInitChildrenWnds() {
  m_btnSubmit.LoadImageList({164, 0, 165, 163, 0});
  RegisterButton(&m_btnSubmit);
  m_btnSubmitting.LoadImageList({168, 0, 169, 167, 0});
  RegisterButton(&m_btnSubmitting);
  m_btnSubmitting.ShowWindow(SW_HIDE);
  m_btnClose.LoadImageList({133, 0, 134, 134, 0});
  RegisterButton(&m_btnClose);
  const std::pair<CTranslucentText*, const char*> lines[] = {
      {&m_textCpu, kCpu}, {&m_textGpu, kGpu}, {&m_textMemory, kMemory}, {&m_textOs, kOs}};
  for (const auto& [line, text] : lines) {
    line->SetFont("微软雅黑", 14, UnitPixel);
    line->SetTextColor(0xFF000000u);
    line->SetWindowText(text);
    RegisterTranslucentWnd(line);
  }
  m_textPhoneTip.SetFont("微软雅黑", 12, UnitPixel);
  m_textPhoneTip.SetTextColor(0xFFC80000u);
  m_textPhoneTip.SetWindowText("请输入您的手机号码后再提交");
  m_textPhoneTip.ShowWindow(SW_HIDE);
  RegisterTranslucentWnd(&m_textPhoneTip);
  for (CTranslucentEdit* edit : {&m_editPhone, &m_editEmail}) {
    edit->SetFont("Arial", 14, UnitPixel);
    edit->SetTextColor(0xFFFFFFFFu);
    RegisterTranslucentWnd(edit);
  }
  m_textEmailTip.SetFont("微软雅黑", 12, UnitPixel);
  m_textEmailTip.SetTextColor(0xFFC80000u);
  m_textEmailTip.SetWindowText("请输入您的邮箱帐号后再提交");
  m_textEmailTip.ShowWindow(SW_HIDE);
  RegisterTranslucentWnd(&m_textEmailTip);
}

bool CSubmitLook::ApplyOptions() {
  if (m_options.prompts) {
    m_textPhoneTip.ShowWindow(SW_SHOW);
    m_textEmailTip.ShowWindow(SW_SHOW);
  }
  if (m_options.busy) {
    m_btnSubmit.ShowWindow(SW_HIDE);
    m_btnSubmitting.ShowWindow(SW_SHOW);
  }
  ApplyState("submit", m_btnSubmit);
  ApplyState("busy", m_btnSubmitting);
  ApplyState("close", m_btnClose);
  // Typed as the keyboard would type them, each field focused in turn; the
  // focus then goes where it was asked for (the dialog itself for none, so
  // no caret mark shows).
  const std::pair<CTranslucentEdit*, const std::string*> fields[] = {{&m_editPhone, &m_options.phone},
                                                                     {&m_editEmail, &m_options.email}};
  for (const auto& [edit, text] : fields) {
    edit->SetFocus();
    for (char c : *text) edit->SendMessage(WM_CHAR, static_cast<unsigned char>(c));
  }
  if (m_options.focus == "phone") {
    m_editPhone.SetFocus();
    return true;
  }
  if (m_options.focus == "email") return true;
  SetFocus();
  return false;
}

bool CSubmitLook::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    // The gallery still lets Escape end its own run.
    if (pMsg->wParam == VK_ESCAPE) EndDialog(IDCANCEL);
    return true;
  }
  return CGalleryDialog::PreTranslateMessage(pMsg);
}

// The success dialog: confirm where the template puts it, link at (80, 80).
void CSuccessLook::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1, m_btnOk);
  DDX_Control(pDX, 1024, m_btnLink);
}

void CSuccessLook::OnInitChildrenWnds() {
  m_btnOk.LoadImageList({172, 0, 173, 171, 0});
  RegisterButton(&m_btnOk);
  m_btnLink.LoadImageList({187, 0, 188, 186, 0});
  PlaceAndShow(m_btnLink, 80, 80);
  RegisterButton(&m_btnLink);
}

bool CSuccessLook::ApplyOptions() {
  ApplyState("confirm", m_btnOk);
  ApplyState("link", m_btnLink);
  return false;
}

// The failure dialog: submit again on the left, give up on the right.
void CFailureLook::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, 1, m_btnAgain);
  DDX_Control(pDX, 2, m_btnGiveUp);
}

void CFailureLook::OnInitChildrenWnds() {
  m_btnAgain.LoadImageList({182, 0, 183, 181, 0});
  RegisterButton(&m_btnAgain);
  m_btnGiveUp.LoadImageList({179, 0, 180, 178, 0});
  RegisterButton(&m_btnGiveUp);
}

bool CFailureLook::ApplyOptions() {
  ApplyState("again", m_btnAgain);
  ApplyState("giveup", m_btnGiveUp);
  return false;
}

}  // namespace quellor::gallery
