#include "ui/TranslucentImageWnd.h"

namespace quellor {

void CTranslucentImageWnd::SizeToContent() {
  if (m_currentImage == nullptr) return;
  SetWindowPos(nullptr, 0, 0, m_currentImage->GetWidth(), m_currentImage->GetHeight(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CTranslucentImageWnd::Render(CGraphics& graphics) {
  if (m_currentImage == nullptr) return;
  const RectF rect = GetControlRect();
  graphics.DrawImage(*m_currentImage, rect);
  const std::string text = GetWindowText();
  if (!text.empty())
    graphics.DrawString(text, GetTextAttributes().Font(), rect, &GetTextAttributes().Format(),
                        GetTextAttributes().Brush());
}

void CTranslucentImageWnd::ShowImage(const CImage* image) {
  if (image == m_currentImage) return;
  m_currentImage = image;
  if (GetRenderListener() != nullptr) GetRenderListener()->OnRenderEvent(this);
}

}  // namespace quellor
