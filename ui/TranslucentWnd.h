#pragma once

#include "platform/Wnd.h"
#include "ui/DrawingTypes.h"
#include "ui/Graphics.h"
#include "ui/Image.h"
#include "ui/RenderListener.h"

#include <memory>
#include <string>
#include <vector>

namespace quellor {

// Base of every kit control. A kit control takes over one real child control
// of a translucent dialog's template: the real window keeps its place, focus
// and input, but is only ever seen through what the control draws into the
// dialog's composition. A control whose look changes tells its listener (the
// dialog that registered it), which recomposes the whole window.
class CTranslucentWnd : public CWnd {
 public:
  CTranslucentWnd() = default;
  ~CTranslucentWnd() override;

  // Draws the control at its control rectangle into the composition, whose
  // origin is the dialog window's top-left corner.
  virtual void Render(CGraphics& graphics) = 0;
  // Re-evaluates the look and asks for a recomposition. The base only tells
  // the listener.
  virtual void UpdateState();

  void SetRenderListener(IRenderListener* listener) { m_pRenderListener = listener; }
  IRenderListener* GetRenderListener() const { return m_pRenderListener; }

  // The kit's show operation, which stands in for CWnd::ShowWindow: it
  // shows or hides the window, then brings the visible flag in step and
  // tells the listener when the flag changed. Returns whether the window was
  // visible before. Showing or hiding the window any other way (for example
  // SetWindowPos with SWP_HIDEWINDOW) leaves the flag, and so the drawing,
  // as it was.
  bool ShowWindow(int showCommand);

  // Whether the dialog draws the control.
  bool IsVisibleFlag() const { return m_bVisible; }
  bool IsDisabledFlag() const { return m_bDisabled; }

  // Flags from the template control's style when the control is bound.
  void PreSubclassWindow() override;

 protected:
  // The window rectangle in the parent dialog's client coordinates.
  RectF GetControlRect() const;
  // The window text as drawn: at most 511 UTF-16 code units of it.
  std::string GetDrawnText() const;

  void OnEnable(bool enable) override;

  // Slots of images; an empty pointer is a slot without an image. Each
  // loaded image is an object of its own, even when two come from one id.
  std::vector<std::unique_ptr<CImage>> m_imageList;

 private:
  IRenderListener* m_pRenderListener = nullptr;
  bool m_bDisabled = false;
  bool m_bVisible = true;
};

}  // namespace quellor
