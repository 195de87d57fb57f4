#pragma once

#include "ui/TextAttributes.h"
#include "ui/TranslucentWnd.h"

#include <array>
#include <string_view>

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
class CTranslucentButton : public CTranslucentWnd {
 public:
  CTranslucentButton();

  // Ids in slot order normal, disabled, hover, pressed, checked; 0 is none.
  // True when the normal image was loaded. Sizes the window to the normal
  // image; the listener is not told (the dialog composes later).
  bool LoadImageList(const std::array<unsigned, kButtonImageSlots>& ids);
  // Sizes the window to the current image, if there is one.
  void SizeToContent();

  void UpdateState() override;
  void Render(CGraphics& graphics) override;

  void SetFont(std::string_view family, float emSize, Unit unit = UnitPoint) { m_text.SetFont(family, emSize, unit); }
  void SetTextColor(ARGB color) { m_text.SetTextColor(color); }
  // Shown while the pointer is over the button; nullptr leaves the cursor
  // to the default processing.
  void SetCursor(HCURSOR cursor) { m_hCursor = cursor; }
  HCURSOR GetCursor() const { return m_hCursor; }

  // The slot now shown, or -1 without images.
  int GetCurrentSlot() const;
  bool IsHover() const { return m_bHover; }
  bool IsPressed() const { return m_bPressed; }
  bool IsChecked() const { return m_bChecked; }
  bool IsTracking() const { return m_bTracking; }

 protected:
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  bool OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

 private:
  void ResizeTo(const CImage& image);

  const CImage* m_pCurrentImage = nullptr;
  bool m_bHover = false;
  bool m_bPressed = false;
  bool m_bChecked = false;
  bool m_bTracking = false;
  CTextAttributes m_text;
  HCURSOR m_hCursor = nullptr;
};

}  // namespace quellor
