#include "platform/Dialog.h"

#include "platform/DialogUnits.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <vector>

namespace quellor {

namespace {

CWindowSystem& System() { return CWindowSystem::Get(); }

WindowClass ClassOf(DialogItemKind kind) {
  switch (kind) {
    case DialogItemKind::Button: return WindowClass::Button;
    case DialogItemKind::Edit: return WindowClass::Edit;
    case DialogItemKind::Static: return WindowClass::Static;
    case DialogItemKind::Browser: return WindowClass::Browser;
  }
  return WindowClass::Generic;
}

bool IsPushButton(HWND window) {
  if (window->windowClass != WindowClass::Button) return false;
  const WindowStyle type = window->style & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool IsInside(HWND window, HWND ancestor) {
  for (HWND each = window; each != nullptr; each = each->parent) {
    if (each == ancestor) return true;
  }
  return false;
}

// The window a dialog without a parent is opened from, the one the desktop
// would call active: the newest enabled top-level that is shown, else the
// newest enabled one (a window that hid itself just before opening the next).
HWND ActiveTopLevel() {
  const std::vector<HWND> topLevels = System().TopLevels();
  HWND hidden = nullptr;
  for (auto each = topLevels.rbegin(); each != topLevels.rend(); ++each) {
    if (!(*each)->IsEnabled()) continue;
    if ((*each)->IsVisible()) return *each;
    if (hidden == nullptr) hidden = *each;
  }
  return hidden;
}

}  // namespace

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (pDX == nullptr || pDX->m_pDlgWnd == nullptr || control.m_hWnd != nullptr) return;
  CWnd* item = pDX->m_pDlgWnd->GetDlgItem(id);
  if (item == nullptr) return;
  control.SubclassWindow(item->m_hWnd);
}

CDialog::CDialog(const DialogTemplate* dialogTemplate, CWnd* parent) : m_template(dialogTemplate), m_parent(parent) {}

CDialog::~CDialog() {
  if (m_hWnd != nullptr) DestroyWindow();
}

bool CDialog::CreateWindows() {
  if (m_hWnd != nullptr) return false;
  if (m_template == nullptr) return false;
  CWindowSystem& system = System();

  HWND owner =
      m_parent != nullptr && system.IsWindow(m_parent->m_hWnd) ? m_parent->m_hWnd->TopLevel() : ActiveTopLevel();
  // Centred on its owner (the work area without one) until the dialog places
  // itself.
  const CSize size(DialogUnitsToPixelsX(m_template->cx), DialogUnitsToPixelsY(m_template->cy));
  const CPoint origin = CenteredPosition(CWnd::FromHandle(owner), size);
  HWND window = system.CreateWindowRecord(WindowClass::Dialog, nullptr, 0, CRect(origin, size),
                                          m_template->style & ~WS_VISIBLE, m_template->caption);
  m_hWnd = window;
  window->wnd = this;
  window->owner = owner;
  // Only an owner on the screen is the desktop's business: the dialog of a
  // hidden window is a window of its own (the program's one task-bar entry).
  if (window->native != nullptr && owner != nullptr && owner->IsVisible() && owner->native != nullptr)
    window->native->SetOwner(owner->native.get());
  m_ended = false;
  m_result = -1;

  if (static_cast<int>(system.Send(window, WM_CREATE, 0, 0)) == -1) {
    DestroyWindow();
    return false;
  }
  for (const DialogItemTemplate& item : m_template->items) {
    HWND control = system.CreateWindowRecord(ClassOf(item.kind), window, item.id,
                                             DialogUnitsToPixels(item.x, item.y, item.cx, item.cy),
                                             item.style | WS_CHILD, item.text != nullptr ? item.text : "");
    control->placeholder = std::make_unique<CWnd>();
    control->placeholder->m_hWnd = control;
    control->wnd = control->placeholder.get();
  }
  const bool placeFocus = system.Send(window, WM_INITDIALOG, 0, 0) != 0;
  if (!system.IsWindow(window)) return false;
  if (placeFocus) SetInitialFocus();
  return system.IsWindow(window);
}

bool CDialog::Create() {
  if (!CreateWindows()) return false;
  if (!m_ended) ShowWindow(SW_SHOW);
  return true;
}

int CDialog::DoModal() {
  if (!CreateWindows()) return -1;
  CWindowSystem& system = System();
  HWND window = m_hWnd;

  // While it runs, the dialogs beneath take no input.
  std::vector<HWND> disabled;
  for (HWND other : system.TopLevels()) {
    if (other == window || !other->IsEnabled()) continue;
    if (CWnd* otherWnd = CWnd::FromHandle(other)) otherWnd->EnableWindow(false);
    disabled.push_back(other);
  }
  if (window->native != nullptr) window->native->SetModal(true);
  if (!m_ended) ShowWindow(SW_SHOW);

  const bool finished = system.RunModalLoop([this, window] { return m_ended || !System().IsWindow(window); });
  const int result = (finished || m_ended) ? m_result : -1;

  for (HWND other : disabled) {
    if (CWnd* otherWnd = CWnd::FromHandle(other)) otherWnd->EnableWindow(true);
  }
  if (system.IsWindow(window)) DestroyWindow();
  m_hWnd = nullptr;
  return result;
}

void CDialog::EndDialog(int result) {
  m_result = result;
  m_ended = true;
  if (System().HasBackend()) System().Backend().WakeForPostedMessages();
}

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return true;
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

bool CDialog::OnCommand(int id, UINT code) {
  for (const CommandEntry& entry : GetCommandTable()) {
    if (entry.id == id && entry.code == code && entry.handler != nullptr) {
      (this->*entry.handler)();
      return true;
    }
  }
  if (code != BN_CLICKED) return false;
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog() ? 1 : 0;
  return CWnd::WindowProc(message, wParam, lParam);
}

bool CDialog::PreTranslateMessage(MSG* pMsg) { return pMsg != nullptr && IsDialogMessage(pMsg); }

bool CDialog::IsDialogMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN || m_hWnd == nullptr || !IsInside(pMsg->hwnd, m_hWnd)) return false;
  CWindowSystem& system = System();
  switch (pMsg->wParam) {
    case VK_RETURN: {
      HWND focus = system.Focus();
      int id = (focus != nullptr && focus->parent == m_hWnd && IsPushButton(focus)) ? focus->id : GetDefaultButtonId();
      CWnd* button = GetDlgItem(id);
      // A hidden button (the start button while the run it started lasts)
      // is pressed by nobody, as a disabled one.
      if (button != nullptr && (!button->IsWindowEnabled() || !button->IsWindowVisible())) return true;
      SendMessage(WM_COMMAND, MakeCommandParam(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(button != nullptr ? button->m_hWnd : nullptr));
      return true;
    }
    case VK_ESCAPE: {
      CWnd* button = GetDlgItem(IDCANCEL);
      if (button != nullptr && !button->IsWindowEnabled()) return true;
      SendMessage(WM_COMMAND, MakeCommandParam(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(button != nullptr ? button->m_hWnd : nullptr));
      return true;
    }
    case VK_TAB: {
      // From now on the focused control shows that it has the focus.
      m_hWnd->focusCues = true;
      const bool previous = (system.Input().Modifiers() & kModifierShift) != 0;
      if (CWnd* next = GetNextDlgTabItem(CWnd::FromHandle(system.Focus()), previous)) next->SetFocus();
      return true;
    }
    default: return false;
  }
}

CWnd* CDialog::GetNextDlgTabItem(CWnd* from, bool previous) const {
  if (m_hWnd == nullptr) return nullptr;
  std::vector<HWND> stops;
  for (HWND child : m_hWnd->children) {
    if (child->IsVisible() && child->IsEnabled() && (child->style & WS_TABSTOP) != 0) stops.push_back(child);
  }
  if (stops.empty()) return nullptr;
  HWND current = from != nullptr ? from->m_hWnd : nullptr;
  auto found = std::find(stops.begin(), stops.end(), current);
  if (found == stops.end()) return CWnd::FromHandle(previous ? stops.back() : stops.front());
  const auto index = static_cast<std::size_t>(found - stops.begin());
  const std::size_t count = stops.size();
  return CWnd::FromHandle(stops[previous ? (index + count - 1) % count : (index + 1) % count]);
}

int CDialog::GetDefaultButtonId() const {
  if (m_hWnd != nullptr) {
    for (HWND child : m_hWnd->children) {
      if (child->windowClass == WindowClass::Button && (child->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        return child->id;
    }
  }
  return IDOK;
}

void CDialog::SetInitialFocus() {
  if (CWnd* first = GetNextDlgTabItem(nullptr)) first->SetFocus();
}

}  // namespace quellor
