#include "ui/TranslucentButton.h"

#include "ui/ResourceImages.h"

#include <algorithm>

namespace quellor {

namespace {

constexpr std::uint32_t kHoverTimeMs = 1;

// The skin's cyan accent, the colour of its buttons' outlines; the ring runs
// just inside the button's rectangle, round as the skin's pills and discs.
constexpr ARGB kFocusRingColour = 0xFF25C2F2u;
constexpr float kFocusRingWidth = 2;

// Releasing the mouse on a check box or radio button flips its check; on
// any other button it clears it.
bool TogglesCheck(WindowStyle style) {
  const WindowStyle type = style & BS_TYPEMASK;
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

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
  SetCurrentImage(nullptr);
  if (ids[kSlotNormal] == 0) return false;
  m_imageList[kSlotNormal] = std::make_unique<CImage>(LoadImageFromResource(ids[kSlotNormal]));
  for (ButtonImageSlot slot : {kSlotHover, kSlotPressed, kSlotDisabled, kSlotChecked}) {
    if (ids[slot] != 0) m_imageList[slot] = std::make_unique<CImage>(LoadImageFromResource(ids[slot]));
  }
  SetCurrentImage(m_imageList[kSlotNormal].get());
  SizeToContent();
  return true;
}

int CTranslucentButton::GetCurrentSlot() const {
  const CImage* current = GetCurrentImage();
  for (int slot = 0; slot < kButtonImageSlots; ++slot) {
    if (current != nullptr && m_imageList[slot].get() == current) return slot;
  }
  return -1;
}

void CTranslucentButton::UpdateState() {
  // Without a normal image there is nothing to show in any state.
  if (m_imageList[kSlotNormal] == nullptr) return;
  ButtonLook look{m_hover, IsPressed(), IsDisabledFlag(), IsChecked(), {}};
  for (int slot = 0; slot < kButtonImageSlots; ++slot) look.hasImage[slot] = m_imageList[slot] != nullptr;
  const CImage* before = GetCurrentImage();
  const bool ringChanged = ShowsFocusRing() != m_focusRingDrawn;
  ShowImage(m_imageList[ChooseButtonImage(look)].get());
  // A new image has recomposed already.
  if (ringChanged && GetCurrentImage() == before && GetRenderListener() != nullptr)
    GetRenderListener()->OnRenderEvent(this);
}

bool CTranslucentButton::ShowsFocusRing() const { return GetFocus() == this && IsFocusCueShown(); }

void CTranslucentButton::Render(CGraphics& graphics) {
  CTranslucentImageWnd::Render(graphics);
  m_focusRingDrawn = GetCurrentImage() != nullptr && ShowsFocusRing();
  if (!m_focusRingDrawn) return;
  const RectF control = GetControlRect();
  const float inset = kFocusRingWidth / 2;
  const RectF ring{control.X + inset, control.Y + inset, control.Width - 2 * inset, control.Height - 2 * inset};
  graphics.DrawRoundedRectangle(ring, std::min(ring.Width, ring.Height) / 2, kFocusRingColour, kFocusRingWidth);
}

void CTranslucentButton::OnMouseMove(UINT flags, CPoint point) {
  if (!m_tracking) {
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_HOVER | TME_LEAVE;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = kHoverTimeMs;
    m_tracking = TrackMouseEvent(&track);
  }
  CTranslucentImageWnd::OnMouseMove(flags, point);
}

void CTranslucentButton::OnMouseHover(UINT, CPoint) {
  m_hover = true;
  UpdateState();
}

void CTranslucentButton::OnMouseLeave() {
  m_hover = false;
  m_tracking = false;
  UpdateState();
}

void CTranslucentButton::SetCheck(bool checked) {
  SetButtonChecked(checked);
  UpdateState();
}

void CTranslucentButton::OnLButtonDown(UINT flags, CPoint point) {
  SetButtonPushed(true);
  UpdateState();
  CTranslucentImageWnd::OnLButtonDown(flags, point);
}

void CTranslucentButton::OnLButtonUp(UINT flags, CPoint point) {
  SetButtonPushed(false);
  CRect client;
  GetClientRect(&client);
  if (client.PtInRect(point)) {
    SetButtonChecked(TogglesCheck(GetStyle()) && !IsChecked());
  } else {
    m_hover = false;
  }
  UpdateState();
  CTranslucentImageWnd::OnLButtonUp(flags, point);
}

void CTranslucentButton::OnSetFocus(CWnd* oldWnd) {
  CTranslucentImageWnd::OnSetFocus(oldWnd);
  UpdateState();
}

void CTranslucentButton::OnKillFocus(CWnd* newWnd) {
  CTranslucentImageWnd::OnKillFocus(newWnd);
  UpdateState();
}

// The press ended without a release (the desktop took the pointer): the
// window's pushed state is already off, the look follows.
void CTranslucentButton::OnCaptureChanged(CWnd* newCapture) {
  CTranslucentImageWnd::OnCaptureChanged(newCapture);
  UpdateState();
}

bool CTranslucentButton::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (m_cursor == nullptr) return CTranslucentImageWnd::OnSetCursor(window, hitTest, message);
  ::quellor::SetCursor(m_cursor);
  return true;
}

}  // namespace quellor
