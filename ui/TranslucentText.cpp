#include "ui/TranslucentText.h"

namespace quellor {

void CTranslucentText::Render(CGraphics& graphics) {
  const std::string text = GetDrawnText();
  if (text.empty()) return;
  const RectF rect = GetControlRect();
  graphics.DrawString(text, m_text.Font(), PointF{rect.X, rect.Y}, m_text.Brush());
}

}  // namespace quellor
