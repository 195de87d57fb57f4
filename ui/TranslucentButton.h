#pragma once

#include "ui/TranslucentImageWnd.h"

#include <array>

namespace quellor {

// Image slots of a button, in the order LoadImageList takes their ids.
enum ButtonImageSlot { kSlotNormal = 0, kSlotDisabled = 1, kSlotHover = 2, kSlotPressed = 3, kSlotChecked = 4 };
inline constexpr int kButtonImageSlots = 5;

// What decides a button's look.
struct ButtonLook {
  bool hover = false;
  bool pressed = false;
  bool disabled = false;
  bool checked = false;
  std::array<bool, kButtonImageSlots> hasImage{};
};

// The slot a button shows: pressed while hovered, then hover, then disabled
// (hover wins over disabled: a button disabled under the pointer keeps its
// hover look until the pointer leaves), then checked when there is a checked
// image, else normal. A state without its own image falls back to normal.
ButtonImageSlot ChooseButtonImage(const ButtonLook& look);

// The push button of the kit: one of up to five PNG state images chosen from
// the mouse, the enable state and a checked state, with the window text
// centred over it. Clicks stay the real button's business (BN_CLICKED).
// The pressed and checked state are the real button's own (its record's,
// which BM_GETSTATE and BM_GETCHECK answer from too), the enable state is
// the window's and the focus the window system's; only the hover and the
// tracking of the mouse are kept here.
// A button with the focus, in a window whose focus cues are on, is drawn
// with a focus ring in the skin's accent over its image.
class CTranslucentButton : public CTranslucentImageWnd {
 public:
  CTranslucentButton();

  // Ids in slot order normal, disabled, hover, pressed, checked; 0 is none.
  // True when the normal image was loaded. Sizes the window to the normal
  // image; the listener is not told (the dialog composes later).
  bool LoadImageList(const std::array<unsigned, kButtonImageSlots>& ids);

  void UpdateState() override;
  // The image and window text, then the focus ring when it shows.
  void Render(CGraphics& graphics) override;

  // Whether the focus ring is drawn: the button has the focus and its
  // window shows focus cues.
  bool ShowsFocusRing() const;

  // Shown while the pointer is over the button; nullptr leaves the cursor
  // to the default processing.
  void SetCursor(HCURSOR cursor) { m_cursor = cursor; }
  HCURSOR GetCursor() const { return m_cursor; }

  // The slot now shown, or -1 without images.
  int GetCurrentSlot() const;
  bool IsHover() const { return m_hover; }
  bool IsPressed() const { return IsButtonPushed(); }
  bool IsChecked() const { return IsButtonChecked(); }
  // Checks or unchecks the button (as BM_SETCHECK does) and shows it.
  void SetCheck(bool checked);
  bool IsTracking() const { return m_tracking; }

 protected:
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  bool OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnCaptureChanged(CWnd* newCapture) override;

 private:
  bool m_hover = false;
  // Whether the last composition drew the ring, to know when it must change.
  bool m_focusRingDrawn = false;
  bool m_tracking = false;
  HCURSOR m_cursor = nullptr;
};

}  // namespace quellor
