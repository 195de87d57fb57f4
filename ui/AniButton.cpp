#include "ui/AniButton.h"

#include "res/Resources.h"

namespace quellor {

CAniButton::CAniButton() = default;

bool CAniButton::LoadImageList(const std::array<unsigned, kFrameCount>& ids) {
  m_imageList.clear();
  m_nFrameCount = kFrameCount;
  for (unsigned id : ids) m_imageList.push_back(std::make_unique<CImage>(LoadImageFromResource(id)));
  m_pCurrentFrame = m_imageList[0].get();
  SetTimer(kTimerId, kFramePeriodMs);
  SizeToContent();
  return true;
}

void CAniButton::SizeToContent() {
  if (m_pCurrentFrame == nullptr) return;
  SetWindowPos(nullptr, 0, 0, m_pCurrentFrame->GetWidth(), m_pCurrentFrame->GetHeight(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CAniButton::UpdateState() {
  // Before any frames are loaded (an enable change can get here) there is
  // nothing to advance.
  if (m_nFrameCount == 0) return;
  m_nFrameIndex = (m_nFrameIndex + 1) % m_nFrameCount;
  const CImage* frame = m_imageList[static_cast<std::size_t>(m_nFrameIndex)].get();
  if (frame == m_pCurrentFrame) return;
  m_pCurrentFrame = frame;
  if (GetRenderListener() != nullptr) GetRenderListener()->OnRenderEvent(this);
}

void CAniButton::Render(CGraphics& graphics) {
  if (m_pCurrentFrame == nullptr) return;
  const RectF rect = GetControlRect();
  graphics.DrawImage(*m_pCurrentFrame, rect);
  const std::string text = GetWindowText();
  if (!text.empty()) graphics.DrawString(text, m_text.Font(), rect, &m_text.Format(), m_text.Brush());
}

void CAniButton::OnTimer(UINT_PTR id) {
  // Other timers of this window are not ours to pass on.
  if (id == kTimerId) UpdateState();
}

}  // namespace quellor
