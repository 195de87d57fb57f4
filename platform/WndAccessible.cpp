// What a window of the framework tells assistive technology about itself:
// its record's description, which kit controls refine.
#include "platform/WindowSystem.h"
#include "platform/Wnd.h"

namespace quellor {

namespace {

CWindowSystem& System() { return CWindowSystem::Get(); }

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

void CWnd::DescribeAccessible(AccessibleDescription& description) const { DescribeWindowRecord(m_hWnd, description); }

// A window of the framework's own has no text of its own to edit; the
// kit's entry does.
bool CWnd::SelectAccessibleText(std::size_t, std::size_t) { return false; }
bool CWnd::ReplaceAccessibleText(std::size_t, std::size_t, std::string_view) { return false; }

}  // namespace quellor
