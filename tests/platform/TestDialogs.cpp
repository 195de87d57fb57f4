#include "TestDialogs.h"

#include <array>

namespace quellor {

namespace {

constexpr WindowStyle kChild = WS_CHILD | WS_VISIBLE;

constexpr std::array kTestItems{
    DialogItemTemplate{test::kPushButtonId, DialogItemKind::Button, 10, 10, 50, 14, "Push",
                       kChild | WS_TABSTOP | BS_PUSHBUTTON},
    DialogItemTemplate{test::kEditId, DialogItemKind::Edit, 10, 30, 80, 12, "", kChild | WS_TABSTOP | ES_AUTOHSCROLL},
    DialogItemTemplate{test::kStaticId, DialogItemKind::Static, 10, 50, 80, 8, "Label", kChild | SS_LEFT},
    DialogItemTemplate{test::kDisabledButtonId, DialogItemKind::Button, 100, 10, 50, 14, "Off",
                       kChild | WS_TABSTOP | WS_DISABLED},
    DialogItemTemplate{test::kDefaultButtonId, DialogItemKind::Button, 100, 30, 50, 14, "Default",
                       kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
    DialogItemTemplate{test::kSecondEditId, DialogItemKind::Edit, 10, 70, 80, 12, "", kChild | WS_TABSTOP},
};

constexpr std::array kPlainItems{
    DialogItemTemplate{test::kEditId, DialogItemKind::Edit, 10, 10, 80, 12, "", kChild | WS_TABSTOP},
};

constexpr WindowStyle kDialogStyle = WS_POPUP | WS_SYSMENU | DS_SETFONT;
constexpr DialogTemplate kTestDialog{test::kTestDialogId, 200, 100,       kDialogStyle, "Test",
                                     "MS Shell Dlg",      8,   kTestItems};
constexpr DialogTemplate kPlainDialog{test::kPlainDialogId, 100, 40, kDialogStyle, "", "MS Shell Dlg", 8, kPlainItems};

}  // namespace

namespace test {

const DialogTemplate* TestTemplate(int id) {
  if (id == kTestDialogId) return &kTestDialog;
  if (id == kPlainDialogId) return &kPlainDialog;
  return nullptr;
}

CPoint Inside(const CRect& rect) { return rect.CenterPoint(); }

namespace {
std::string At(const char* what, CPoint point) {
  return std::string(what) + " " + std::to_string(point.x) + "," + std::to_string(point.y);
}
}  // namespace

void CProbe::PreSubclassWindow() { m_styleAtSubclass = GetStyle(); }

void CProbe::OnMouseMove(UINT flags, CPoint point) {
  m_log.push_back(At("move", point));
  if (!m_tracking) {
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = m_hoverTime;
    m_tracking = TrackMouseEvent(&track);
  }
  if (m_defaultProcessing) CWnd::OnMouseMove(flags, point);
}

void CProbe::OnMouseHover(UINT, CPoint point) { m_log.push_back(At("hover", point)); }

void CProbe::OnMouseLeave() {
  m_log.push_back("leave");
  m_tracking = false;
}

void CProbe::OnLButtonDown(UINT flags, CPoint point) {
  m_log.push_back(At("down", point));
  if (m_defaultProcessing) CWnd::OnLButtonDown(flags, point);
}

void CProbe::OnLButtonUp(UINT flags, CPoint point) {
  m_log.push_back(At("up", point));
  if (m_defaultProcessing) CWnd::OnLButtonUp(flags, point);
}

bool CProbe::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (m_cursor != nullptr) {
    SetCursor(m_cursor);
    return true;
  }
  return CWnd::OnSetCursor(window, hitTest, message);
}

void CProbe::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  m_log.push_back("key " + std::to_string(key));
  if (m_defaultProcessing) CWnd::OnKeyDown(key, repeat, flags);
}

void CProbe::OnChar(UINT character, UINT repeat, UINT flags) {
  m_log.push_back("char " + std::to_string(character));
  if (m_defaultProcessing) CWnd::OnChar(character, repeat, flags);
}

void CProbe::OnSetFocus(CWnd* old) {
  m_log.push_back("setfocus");
  CWnd::OnSetFocus(old);
}

void CProbe::OnKillFocus(CWnd* next) {
  m_log.push_back("killfocus");
  CWnd::OnKillFocus(next);
}

void CProbe::OnEnable(bool enable) {
  m_log.push_back(enable ? "enable 1" : "enable 0");
  CWnd::OnEnable(enable);
}

void CProbe::OnTimer(UINT_PTR id) { m_log.push_back("timer " + std::to_string(id)); }

int CTestDialog::OnCreate() {
  m_log.push_back("create");
  if (m_createResult != 0) return m_createResult;
  return CDialog::OnCreate();
}

bool CTestDialog::OnInitDialog() {
  m_log.push_back("init");
  CDialog::OnInitDialog();
  if (m_onInit) m_onInit(*this);
  return true;
}

void CTestDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, kPushButtonId, m_button);
  DDX_Control(pDX, kEditId, m_edit);
  DDX_Control(pDX, kStaticId, m_static);
  DDX_Control(pDX, kDisabledButtonId, m_disabled);
  DDX_Control(pDX, kSecondEditId, m_edit2);
}

bool CTestDialog::PreTranslateMessage(MSG* pMsg) {
  m_preTranslated.push_back(*pMsg);
  if (m_swallowEnterAndEscape && pMsg->message == WM_KEYDOWN &&
      (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    return true;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

std::span<const CommandEntry> CTestDialog::GetCommandTable() const {
  static const CommandEntry kCommands[] = {
      OnClicked(kPushButtonId, &CTestDialog::OnButtonClicked),
      OnClicked(kDefaultButtonId, &CTestDialog::OnDefaultClicked),
  };
  return kCommands;
}

void CTestDialog::OnButtonClicked() {
  m_commands.push_back(kPushButtonId);
  if (m_onCommand) m_onCommand(*this, kPushButtonId);
}

void CTestDialog::OnDefaultClicked() {
  m_commands.push_back(kDefaultButtonId);
  if (m_onCommand) m_onCommand(*this, kDefaultButtonId);
}

void CTestDialog::OnLButtonDown(UINT flags, CPoint point) {
  m_log.push_back(At("down", point));
  // The translucent dialogs drag themselves by their bare surface.
  if (m_dragOnPress) SendMessage(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  CDialog::OnLButtonDown(flags, point);
}

void CTestDialog::OnLButtonUp(UINT flags, CPoint point) {
  m_log.push_back(At("up", point));
  CDialog::OnLButtonUp(flags, point);
}

void CTestDialog::OnTimer(UINT_PTR id) {
  m_timers.push_back(id);
  if (m_onTimer) m_onTimer(*this, id);
}

void CTestDialog::OnCancel() {
  m_commands.push_back(IDCANCEL);
  CDialog::OnCancel();
}

}  // namespace test
}  // namespace quellor
