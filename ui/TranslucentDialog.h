#pragma once

#include "platform/Dialog.h"
#include "ui/Image.h"
#include "ui/OutlineWatch.h"
#include "ui/RenderListener.h"

#include <vector>

namespace quellor {

class CTranslucentButton;
class CTranslucentWnd;

// Base of every window of the program: a dialog from a template, shown as a
// per-pixel-alpha layered window whose whole look is one composition of a
// PNG background and the kit controls it registered. The template's real
// controls keep doing their work but are seen only through their kit
// objects. The window is sized to the background, centred when created on
// the window it was opened from (on the work area for the first window) and
// dragged by its bare surface. Every such window carries the program's icon
// at all its sizes, and its title (the program's when it has none of its
// own), for the task bar and the window switcher.
class CTranslucentDialog : public CDialog, public IRenderListener {
 public:
  // The program's dialog template `templateId` (res/) and PNG `backgroundId`.
  CTranslucentDialog(int templateId, unsigned backgroundId);
  // A template of the caller's own, which must outlive the dialog.
  CTranslucentDialog(const DialogTemplate* dialogTemplate, unsigned backgroundId);
  ~CTranslucentDialog() override;

  // Composes the whole window from scratch into a new surface (background,
  // then every registered control whose visible flag is set, in
  // registration order) and pushes it at the window's current position.
  // The surface has the display's scale: the same logical size and places,
  // drawn at device resolution. Without a compositor the soft edge and
  // shadow (pixels under half opacity) are left out: they would show as an
  // opaque dark band.
  void UpdateView();
  // Composes only `area` of the window (client coordinates, logical pixels)
  // and pushes that part: the background and the controls that draw there,
  // clipped to it, as UpdateView would have them there. Where a part would
  // not do, the whole window: before a second composition, after a change
  // of scale or compositor, or for an area that reaches into the artwork's
  // margin, where the outline could change.
  void UpdateViewArea(const CRect& area);
  void OnRenderEvent(CTranslucentWnd* pWnd) override;
  // A part of a control's look that is no new text (a caret that blinks).
  void OnRenderAreaEvent(CTranslucentWnd* pWnd, const CRect& area) override;

  // Sets the control's listener to this dialog and appends it to the drawing
  // order (later controls are drawn on top).
  void RegisterTranslucentWnd(CTranslucentWnd* pWnd);
  // For an image button whose images are loaded: sizes it to its image,
  // shows it through the kit, clears its caption (which stays its
  // accessible name unless it has one), gives it the hand cursor and
  // registers it.
  void RegisterButton(CTranslucentButton* pButton);

  const CImage& GetBackground() const { return m_background; }

 protected:
  // Each dialog prepares and registers its kit controls here, in drawing
  // order.
  virtual void OnInitChildrenWnds() = 0;

  // The base processing (data exchange included), the controls, the first
  // composition, then the title and icon. A dialog that overrides it calls
  // this first.
  bool OnInitDialog() override;
  int OnCreate() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  // A new display scale or a compositor that came or went recomposes.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CImage m_background;
  std::vector<CTranslucentWnd*> m_renderList;
  // Whether a push keeps the window's outline, so the window system need
  // not rebuild its shape.
  COutlineWatch m_outline;
};

}  // namespace quellor
