#include "ui/TranslucentButton.h"

#include "res/Resources.h"

namespace quellor {

namespace {

constexpr std::uint32_t kHoverTimeMs = 1;

}  // namespace

ButtonImageSlot ChooseButtonImage(const ButtonLook& look) {
  auto orNormal = [&look](ButtonImageSlot slot) { return look.hasImage[slot] ? slot : kSlotNormal; };
  if (look.hover && look.pressed) return orNormal(kSlotPressed);
  if (look.hover) return orNormal(kSlotHover);
  if (look.disabled) return orNormal(kSlotDisabled);
  if (look.checked && look.hasImage[kSlotChecked]) return kSlotChecked;
  return kSlotNormal;
}

CTranslucentButton::CTranslucentButton() { m_imageList.resize(kButtonImageSlots); }

bool CTranslucentButton::LoadImageList(const std::array<unsigned, kButtonImageSlots>& ids) {
  for (auto& slot : m_imageList) slot.reset();
  m_imageList.resize(kButtonImageSlots);
  m_pCurrentImage = nullptr;
  if (ids[kSlotNormal] == 0) return false;
  m_imageList[kSlotNormal] = std::make_unique<CImage>(LoadImageFromResource(ids[kSlotNormal]));
  for (ButtonImageSlot slot : {kSlotHover, kSlotPressed, kSlotDisabled, kSlotChecked}) {
    if (ids[slot] != 0) m_imageList[slot] = std::make_unique<CImage>(LoadImageFromResource(ids[slot]));
  }
  m_pCurrentImage = m_imageList[kSlotNormal].get();
  ResizeTo(*m_pCurrentImage);
  return true;
}

void CTranslucentButton::SizeToContent() {
  if (m_pCurrentImage != nullptr) ResizeTo(*m_pCurrentImage);
}

void CTranslucentButton::ResizeTo(const CImage& image) {
  SetWindowPos(nullptr, 0, 0, image.GetWidth(), image.GetHeight(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

int CTranslucentButton::GetCurrentSlot() const {
  for (int slot = 0; slot < kButtonImageSlots; ++slot) {
    if (m_pCurrentImage != nullptr && m_imageList[slot].get() == m_pCurrentImage) return slot;
  }
  return -1;
}

void CTranslucentButton::UpdateState() {
  // Without a normal image there is nothing to show in any state.
  if (m_imageList[kSlotNormal] == nullptr) return;
  ButtonLook look{m_bHover, m_bPressed, IsDisabledFlag(), m_bChecked, {}};
  for (int slot = 0; slot < kButtonImageSlots; ++slot) look.hasImage[slot] = m_imageList[slot] != nullptr;
  const CImage* chosen = m_imageList[ChooseButtonImage(look)].get();
  if (chosen == m_pCurrentImage) return;
  m_pCurrentImage = chosen;
  if (GetRenderListener() != nullptr) GetRenderListener()->OnRenderEvent(this);
}

void CTranslucentButton::Render(CGraphics& graphics) {
  if (m_pCurrentImage == nullptr) return;
  const RectF rect = GetControlRect();
  graphics.DrawImage(*m_pCurrentImage, rect);
  const std::string text = GetWindowText();
  if (!text.empty()) graphics.DrawString(text, m_text.Font(), rect, &m_text.Format(), m_text.Brush());
}

void CTranslucentButton::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bTracking) {
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = this;
    track.dwHoverTime = kHoverTimeMs;
    m_bTracking = TrackMouseEvent(&track);
  }
  CTranslucentWnd::OnMouseMove(flags, point);
}

void CTranslucentButton::OnMouseHover(UINT, CPoint) {
  m_bHover = true;
  UpdateState();
}

void CTranslucentButton::OnMouseLeave() {
  m_bHover = false;
  m_bTracking = false;
  UpdateState();
}

void CTranslucentButton::OnLButtonDown(UINT flags, CPoint point) {
  m_bPressed = true;
  UpdateState();
  CTranslucentWnd::OnLButtonDown(flags, point);
}

void CTranslucentButton::OnLButtonUp(UINT flags, CPoint point) {
  m_bPressed = false;
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(point)) {
    const WindowStyle type = GetStyle() & BS_TYPEMASK;
    const bool toggles = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                         type == BS_AUTORADIOBUTTON;
    m_bChecked = toggles ? !m_bChecked : false;
  } else {
    m_bHover = false;
  }
  UpdateState();
  CTranslucentWnd::OnLButtonUp(flags, point);
}

bool CTranslucentButton::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (m_hCursor == nullptr) return CTranslucentWnd::OnSetCursor(window, hitTest, message);
  ::quellor::SetCursor(m_hCursor);
  return true;
}

}  // namespace quellor
