#pragma once

#include "ui/TranslucentWnd.h"

namespace quellor {

// What the image button and the animated button share: the look is one image
// of the list, scaled into the control rectangle, with the window text drawn
// centred over it.
class CTranslucentImageWnd : public CTranslucentWnd {
 public:
  // Sizes the window to the current image without moving it; nothing
  // without one.
  void SizeToContent();
  void Render(CGraphics& graphics) override;

 protected:
  const CImage* GetCurrentImage() const { return m_currentImage; }
  // Makes `image` (one of the list, or nullptr) the current one without
  // telling anybody; for loading.
  void SetCurrentImage(const CImage* image) { m_currentImage = image; }
  // Makes `image` the current one and, when it is another than before, asks
  // the listener for a recomposition.
  void ShowImage(const CImage* image);

 private:
  const CImage* m_currentImage = nullptr;
};

}  // namespace quellor
