#include "ui/TranslucentWnd.h"

#include <cstdint>

namespace quellor {

CTranslucentWnd::~CTranslucentWnd() {
  // The listener is not told: the dialog owning both is going away.
  m_imageList.clear();
}

void CTranslucentWnd::UpdateState() {
  if (m_renderListener != nullptr) m_renderListener->OnRenderEvent(this);
}

void CTranslucentWnd::UpdateStateArea(const CRect& area) {
  if (m_renderListener != nullptr) m_renderListener->OnRenderAreaEvent(this, area);
}

void CTranslucentWnd::OnShowWindow(bool show) {
  CWnd::OnShowWindow(show);
  OnVisibleFlagChanged();
  if (m_renderListener != nullptr) m_renderListener->OnRenderEvent(this);
}

void CTranslucentWnd::DescribeAccessible(AccessibleDescription& description) const {
  CWnd::DescribeAccessible(description);
  const CWnd* parent = GetParent();
  const bool drawn = IsVisibleFlag() && m_renderListener != nullptr && (parent == nullptr || parent->IsWindowVisible());
  description.focusable = description.focusable && drawn;
  description.visible = drawn;
}

void CTranslucentWnd::OnEnable(bool enable) {
  CWnd::OnEnable(enable);
  // The framework sends WM_ENABLE only when the state changes.
  UpdateState();
}

std::optional<CRect> CTranslucentWnd::GetRenderBounds() const {
  CRect rect;
  GetWindowRect(&rect);
  if (const CWnd* parent = GetParent()) parent->ScreenToClient(&rect);
  return rect;
}

RectF CTranslucentWnd::GetControlRect() const {
  CRect rect;
  GetWindowRect(&rect);
  if (const CWnd* parent = GetParent()) parent->ScreenToClient(&rect);
  return RectF{static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.Width()),
               static_cast<float>(rect.Height())};
}

std::string CTranslucentWnd::GetDrawnText() const {
  // The text is read into a buffer of 512 UTF-16 units; count them over the
  // UTF-8 text (four-byte sequences are surrogate pairs).
  constexpr int kMaxUnits = 511;
  std::string text = GetWindowText();
  int units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const int needed = length == 4 ? 2 : 1;
    if (units + needed > kMaxUnits) break;
    units += needed;
    i += length;
  }
  if (i < text.size()) text.resize(i);
  return text;
}

}  // namespace quellor
