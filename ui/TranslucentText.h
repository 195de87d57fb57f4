#pragma once

#include "ui/TranslucentWnd.h"

namespace quellor {

// The static text of the kit: the window text drawn from the control's
// top-left corner with no format, so it neither wraps nor is clipped by the
// control's size, and line breaks go down from that corner. The text is set
// with SetWindowText, which does not recompose by itself: the next
// composition shows it.
class CTranslucentText : public CTranslucentWnd {
 public:
  CTranslucentText() = default;

  void Render(CGraphics& graphics) override;
  // The text may reach past the control: drawn into every part composed.
  std::optional<CRect> GetRenderBounds() const override { return std::nullopt; }
};

}  // namespace quellor
