#pragma once

#include "platform/Wnd.h"
#include "ui/DrawingTypes.h"
#include "ui/Graphics.h"
#include "ui/Image.h"
#include "ui/RenderListener.h"
#include "ui/TextAttributes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
  // Where Render draws, in the dialog's client coordinates: the control
  // rectangle, which every control keeps inside of but one whose extent is
  // not known before it draws (text from a point), which answers none. A
  // composition of part of the window leaves out the controls outside it.
  virtual std::optional<CRect> GetRenderBounds() const;
  // Re-evaluates the look and asks for a recomposition. The base only tells
  // the listener.
  virtual void UpdateState();
  // The same when only `area` of the look changed (the dialog's client
  // coordinates, logical pixels): the listener may compose that part alone.
  void UpdateStateArea(const CRect& area);

  void SetRenderListener(IRenderListener* listener) { m_renderListener = listener; }
  IRenderListener* GetRenderListener() const { return m_renderListener; }

  // The kit's show operation, which stands in for CWnd::ShowWindow: it
  // shows or hides the window, then brings the visible flag in step and
  // tells the listener when the flag changed. Returns whether the window was
  // visible before.
  bool ShowWindow(int showCommand);

  // Whether the dialog draws the control. The flag is the control's own and
  // is distinct from the window's visibility: it is taken from the window
  // only when the control is bound, by the kit's ShowWindow and by the
  // dialog's RegisterButton, so a window hidden any other way (SetWindowPos
  // with SWP_HIDEWINDOW) is still drawn as it was.
  bool IsVisibleFlag() const { return m_visible; }
  // The window's own enable state: the look follows the window.
  bool IsDisabledFlag() const { return (GetStyle() & WS_DISABLED) != 0; }

  // The font and colour the control draws its text with.
  void SetFont(std::string_view family, float emSize, Unit unit = UnitPoint) { m_text.SetFont(family, emSize, unit); }
  void SetTextColor(ARGB color) { m_text.SetTextColor(color); }

  // The visible flag from the template control's style.
  void PreSubclassWindow() override;

  // What the user sees is what the dialog draws: a control is visible to
  // assistive technology while its visible flag is set and a dialog has it
  // registered.
  void DescribeAccessible(AccessibleDescription& description) const override;

 protected:
  // The window rectangle in the parent dialog's client coordinates.
  RectF GetControlRect() const;
  // The window text as drawn: at most 511 UTF-16 code units of it.
  std::string GetDrawnText() const;
  const CTextAttributes& GetTextAttributes() const { return m_text; }

  // Every change of the enable state asks for a new look.
  void OnEnable(bool enable) override;
  // The kit's ShowWindow changed the visible flag; called before the
  // listener hears of it.
  virtual void OnVisibleFlagChanged() {}

  // Slots of images; an empty pointer is a slot without an image. Each
  // loaded image is an object of its own, even when two come from one id.
  std::vector<std::unique_ptr<CImage>> m_imageList;

 private:
  IRenderListener* m_renderListener = nullptr;
  bool m_visible = true;
  CTextAttributes m_text;
};

}  // namespace quellor
