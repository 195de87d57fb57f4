#pragma once

#include "ui/TextAttributes.h"
#include "ui/TranslucentWnd.h"

#include <array>
#include <string_view>

namespace quellor {

// A looping three-frame animation standing in for a template button: one
// frame every 200 ms on window timer 1111, which runs from the first
// LoadImageList until the window goes. It asks for a recomposition on every
// frame change whether or not it is visible; hiding it only keeps it out of
// the drawing.
class CAniButton : public CTranslucentWnd {
 public:
  static constexpr UINT_PTR kTimerId = 1111;
  static constexpr UINT kFramePeriodMs = 200;
  static constexpr int kFrameCount = 3;

  CAniButton();

  // Loads the three frames (no id skipped), shows frame 0, starts the timer
  // and sizes the window to frame 0. The frame index is kept, so the next
  // tick shows the frame after the old index. Always true.
  bool LoadImageList(const std::array<unsigned, kFrameCount>& ids);
  void SizeToContent();

  // Advances one frame; tells the listener when the frame image changed.
  void UpdateState() override;
  void Render(CGraphics& graphics) override;

  void SetFont(std::string_view family, float emSize, Unit unit = UnitPoint) { m_text.SetFont(family, emSize, unit); }
  void SetTextColor(ARGB color) { m_text.SetTextColor(color); }

  int GetFrameIndex() const { return m_nFrameIndex; }
  int GetFrameCount() const { return m_nFrameCount; }

 protected:
  void OnTimer(UINT_PTR id) override;

 private:
  const CImage* m_pCurrentFrame = nullptr;
  int m_nFrameCount = 0;
  int m_nFrameIndex = 0;
  CTextAttributes m_text;
};

}  // namespace quellor
