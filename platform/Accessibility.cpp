#include "platform/Accessibility.h"

#include "platform/WinApp.h"
#include "platform/WindowSystem.h"
#include "platform/Wnd.h"

namespace quellor {

namespace {

CWindowSystem& System() { return CWindowSystem::Get(); }

AccessibleRole RoleOfClass(HWND window) {
  switch (window->windowClass) {
    case WindowClass::Dialog:
      if (window->parent != nullptr) return AccessibleRole::None;
      return AfxGetApp() != nullptr && AfxGetApp()->m_pMainWnd != nullptr && AfxGetApp()->m_pMainWnd->m_hWnd == window
                 ? AccessibleRole::Frame
                 : AccessibleRole::Dialog;
    case WindowClass::Button: return AccessibleRole::PushButton;
    case WindowClass::Edit: return AccessibleRole::Entry;
    case WindowClass::Static: return AccessibleRole::Label;
    case WindowClass::Generic:
    case WindowClass::Browser: return AccessibleRole::None;
  }
  return AccessibleRole::None;
}

}  // namespace

void CWnd::SetAccessibleName(std::string_view name) {
  if (!System().IsWindow(m_hWnd) || m_hWnd->accessibleName == name) return;
  m_hWnd->accessibleName = std::string(name);
  NotifyAccessible(m_hWnd, AccessibleChange::Text);
}

std::string CWnd::GetAccessibleName() const {
  return System().IsWindow(m_hWnd) ? m_hWnd->accessibleName : std::string();
}

void CWnd::SetAccessibleRole(AccessibleRole role) {
  if (System().IsWindow(m_hWnd)) m_hWnd->accessibleRole = role;
}

void CWnd::SetAccessibleDescription(std::string_view description) {
  if (!System().IsWindow(m_hWnd) || m_hWnd->accessibleDescription == description) return;
  m_hWnd->accessibleDescription = std::string(description);
  NotifyAccessible(m_hWnd, AccessibleChange::Text);
}

void CWnd::DescribeAccessible(AccessibleDescription& description) const {
  if (!System().IsWindow(m_hWnd)) return;
  const HWND self = m_hWnd;
  description.role = self->accessibleRole.value_or(RoleOfClass(self));
  const bool entry = description.role == AccessibleRole::Entry;
  // An entry's text is its value; its name is the label beside it.
  description.name = !self->accessibleName.empty() ? self->accessibleName : entry ? std::string() : self->text;
  description.value = entry ? self->text : std::string();
  description.description = self->accessibleDescription;
  if (self->parent == nullptr) {
    description.bounds = self->rect;
  } else {
    const CPoint origin = self->ScreenOrigin() - self->TopLevel()->ScreenOrigin();
    description.bounds = CRect(origin, self->rect.Size());
  }
  description.visible = IsWindowVisible();
  description.enabled = true;
  for (HWND each = self; each != nullptr; each = each->parent) {
    if (!each->IsEnabled()) description.enabled = false;
  }
  const bool takesFocus = (self->windowClass == WindowClass::Button || self->windowClass == WindowClass::Edit) &&
                          (description.role == AccessibleRole::PushButton || description.role == AccessibleRole::Entry);
  description.focusable = takesFocus && description.visible && description.enabled;
  description.focused = System().Focus() == self;
  description.clickable = description.role == AccessibleRole::PushButton;
}

AccessibleDescription DescribeAccessible(HWND window) {
  AccessibleDescription description;
  if (System().IsWindow(window) && window->wnd != nullptr) window->wnd->DescribeAccessible(description);
  return description;
}

std::vector<HWND> AccessibleChildren(HWND topLevel) {
  std::vector<HWND> children;
  if (!System().IsWindow(topLevel)) return children;
  for (HWND child : topLevel->children) {
    if (DescribeAccessible(child).role != AccessibleRole::None) children.push_back(child);
  }
  return children;
}

bool AccessibleClick(HWND window) {
  const AccessibleDescription description = DescribeAccessible(window);
  if (!description.clickable || !description.visible || !description.enabled) return false;
  System().Post(window, BM_CLICK, 0, 0);
  return true;
}

bool AccessibleFocus(HWND window) {
  const AccessibleDescription description = DescribeAccessible(window);
  if (!description.focusable) return false;
  System().SetFocus(window);
  return System().Focus() == window;
}

void NotifyAccessible(HWND window, AccessibleChange change) {
  if (!System().IsWindow(window)) return;
  HWND topLevel = window->TopLevel();
  if (topLevel->native != nullptr) topLevel->native->AccessibleChanged(window, change);
}

}  // namespace quellor
