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
    case DialogItemKind::Control: return WindowClass::Generic;
  }
  return WindowClass::Generic;
}

std::vector<std::string>& RegisteredControlClasses() {
  static std::vector<std::string> names;
  return names;
}

// Whether every control class the template names is registered.
bool ClassesRegistered(const DialogTemplate& dialogTemplate) {
  return std::all_of(dialogTemplate.items.begin(), dialogTemplate.items.end(), [](const DialogItemTemplate& item) {
    return item.kind != DialogItemKind::Control ||
           (item.className != nullptr && IsControlClassRegistered(item.className));
  });
}

bool IsPushButton(HWND window) {
  if (window->windowClass != WindowClass::Button) return false;
  const WindowStyle type = window->style & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Shown, with everything it sits in.
bool IsShown(HWND window) {
  for (HWND each = window; each != nullptr; each = each->parent) {
    if (!each->IsVisible()) return false;
  }
  return true;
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
  HWND dialog = pDX->m_pDlgWnd->m_hWnd;
  if (!System().IsWindow(dialog)) return;
  if (HWND item = dialog->Child(id)) control.SubclassWindow(item);
}

bool RegisterControlClass(std::string_view name) {
  if (name.empty()) return false;
  if (!IsControlClassRegistered(name)) RegisteredControlClasses().emplace_back(name);
  return true;
}

bool IsControlClassRegistered(std::string_view name) {
  const std::vector<std::string>& names = RegisteredControlClasses();
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool FireEvent(CWnd& control, DISPID dispid, const std::string& url) {
  auto* dialog = dynamic_cast<CDialog*>(control.GetParent());
  if (dialog == nullptr) return false;
  const int id = control.GetDlgCtrlID();
  for (const EventSinkEntry& entry : dialog->GetEventSinkTable()) {
    if (entry.id == id && entry.dispid == dispid && entry.handler != nullptr) {
      (dialog->*entry.handler)(url);
      return true;
    }
  }
  return false;
}

CDialog::CDialog(const DialogTemplate* dialogTemplate, CWnd* parent) : m_template(dialogTemplate), m_parent(parent) {}

CDialog::~CDialog() {
  if (m_hWnd != nullptr) DestroyWindow();
}

bool CDialog::CreateWindows() {
  if (m_hWnd != nullptr) return false;
  if (m_template == nullptr || !ClassesRegistered(*m_template)) return false;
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
  window->object = this;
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
    if (item.kind == DialogItemKind::Control) control->className = item.className;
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
      HWND button = m_hWnd->Child(id);
      // A hidden button (the start button while the run it started lasts)
      // is pressed by nobody, as a disabled one.
      if (button != nullptr && (!button->IsEnabled() || !IsShown(button))) return true;
      SendMessage(WM_COMMAND, MakeCommandParam(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return true;
    }
    case VK_ESCAPE: {
      HWND button = m_hWnd->Child(IDCANCEL);
      if (button != nullptr && !button->IsEnabled()) return true;
      SendMessage(WM_COMMAND, MakeCommandParam(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return true;
    }
    case VK_TAB: {
      // From now on the focused control shows that it has the focus.
      m_hWnd->focusCues = true;
      const bool previous = (system.Input().Modifiers() & kModifierShift) != 0;
      if (HWND next = NextTabStop(system.Focus(), previous)) system.SetFocus(next);
      return true;
    }
    default: return false;
  }
}

CWnd* CDialog::GetNextDlgTabItem(CWnd* from, bool previous) const {
  return CWnd::FromHandle(NextTabStop(from != nullptr ? from->m_hWnd : nullptr, previous));
}

HWND CDialog::NextTabStop(HWND from, bool previous) const {
  if (!System().IsWindow(m_hWnd)) return nullptr;
  std::vector<HWND> stops;
  for (HWND child : m_hWnd->children) {
    if (child->IsVisible() && child->IsEnabled() && (child->style & WS_TABSTOP) != 0) stops.push_back(child);
  }
  if (stops.empty()) return nullptr;
  auto found = std::find(stops.begin(), stops.end(), from);
  if (found == stops.end()) return previous ? stops.back() : stops.front();
  const auto index = static_cast<std::size_t>(found - stops.begin());
  const std::size_t count = stops.size();
  return stops[previous ? (index + count - 1) % count : (index + 1) % count];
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
  if (HWND first = NextTabStop(nullptr, false)) System().SetFocus(first);
}

}  // namespace quellor
