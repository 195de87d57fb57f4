#include "ui/TranslucentText.h"

namespace quellor {

void CTranslucentText::Render(CGraphics& graphics) {
  const std::string text = GetDrawnText();
  if (text.empty()) return;
  const RectF rect = GetControlRect();
  graphics.DrawString(text, GetTextAttributes().Font(), PointF{rect.X, rect.Y}, GetTextAttributes().Brush());
}

}  // namespace quellor
