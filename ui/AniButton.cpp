#include "ui/AniButton.h"

#include "ui/ResourceImages.h"

namespace quellor {

bool CAniButton::LoadImageList(const std::array<unsigned, kFrameCount>& ids) {
  m_imageList.clear();
  m_frameCount = kFrameCount;
  for (unsigned id : ids) m_imageList.push_back(std::make_unique<CImage>(LoadImageFromResource(id)));
  SetCurrentImage(m_imageList[0].get());
  OnVisibleFlagChanged();
  SizeToContent();
  return true;
}

void CAniButton::OnVisibleFlagChanged() {
  if (IsVisibleFlag() && m_frameCount > 0) {
    SetTimer(kTimerId, kFramePeriodMs);
  } else {
    KillTimer(kTimerId);
  }
}

void CAniButton::UpdateState() {
  // Before any frames are loaded (an enable change can get here) there is
  // nothing to advance.
  if (m_frameCount == 0) return;
  m_frameIndex = (m_frameIndex + 1) % m_frameCount;
  ShowImage(m_imageList[static_cast<std::size_t>(m_frameIndex)].get());
}

void CAniButton::OnTimer(UINT_PTR id) {
  // Other timers of this window are not ours to pass on.
  if (id == kTimerId) UpdateState();
}

}  // namespace quellor
