#pragma once

#include "ui/TranslucentImageWnd.h"

#include <array>

namespace quellor {

// A looping three-frame animation standing in for a template button: one
// frame every 200 ms on window timer 1111, which runs only while the
// animation is shown (its visible flag set) and has frames. Hidden, it
// stands still and costs nothing: no tick, no recomposition.
class CAniButton : public CTranslucentImageWnd {
 public:
  static constexpr UINT_PTR kTimerId = 1111;
  static constexpr UINT kFramePeriodMs = 200;
  static constexpr int kFrameCount = 3;

  CAniButton() = default;

  // Loads the three frames (no id skipped), shows frame 0, starts the timer
  // when the animation is shown and sizes the window to frame 0. The frame index is kept, so the next
  // tick shows the frame after the old index. Always true.
  bool LoadImageList(const std::array<unsigned, kFrameCount>& ids);

  // Advances one frame; tells the listener when the frame image changed.
  void UpdateState() override;

  int GetFrameIndex() const { return m_frameIndex; }
  int GetFrameCount() const { return m_frameCount; }

 protected:
  void OnTimer(UINT_PTR id) override;
  // Showing starts the timer, hiding stops it.
  void OnVisibleFlagChanged() override;

 private:
  int m_frameCount = 0;
  int m_frameIndex = 0;
};

}  // namespace quellor
