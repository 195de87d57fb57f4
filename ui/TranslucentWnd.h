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

  // Whether the dialog draws the control: the window's own visibility (its
  // parent's aside), however it was shown or hidden (ShowWindow,
  // SetWindowPos). A change of it recomposes.
  bool IsVisibleFlag() const { return (GetStyle() & WS_VISIBLE) != 0; }
  // The window's own enable state: the look follows the window.
  bool IsDisabledFlag() const { return (GetStyle() & WS_DISABLED) != 0; }

  // The font and colour the control draws its text with.
  void SetFont(std::string_view family, float emSize, Unit unit = UnitPoint) { m_text.SetFont(family, emSize, unit); }
  void SetTextColor(ARGB color) { m_text.SetTextColor(color); }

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
  // A change of the visibility recomposes, after OnVisibleFlagChanged.
  void OnShowWindow(bool show) override;
  // The window was shown or hidden; called before the listener hears of it.
  virtual void OnVisibleFlagChanged() {}

  // Slots of images; an empty pointer is a slot without an image. Each
  // loaded image is an object of its own, even when two come from one id.
  std::vector<std::unique_ptr<CImage>> m_imageList;

 private:
  IRenderListener* m_renderListener = nullptr;
  CTextAttributes m_text;
};

}  // namespace quellor
