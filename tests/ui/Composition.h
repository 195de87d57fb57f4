#pragma once

// Checks of what a translucent dialog composed, for the kit's tests and the
// tests of the program's windows: an expected composition made with plain
// software blending, pixel comparisons against the last pushed surface, and
// a fixture
// with a fresh headless window system.
#include "platform/headless/HeadlessDriver.h"
#include "tests/ui/PixelHelpers.h"
#include "ui/ResourceImages.h"
#include "ui/TranslucentButton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace quellor::test {

// Places a control's top-left corner in the dialog's client pixels.
inline void PlaceAt(CWnd& control, int x, int y) {
  control.SetWindowPos(nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The control's rectangle in its dialog's client pixels.
inline CRect ControlRect(const CWnd& control) {
  CRect rect;
  control.GetWindowRect(&rect);
  control.GetParent()->ScreenToClient(&rect);
  return rect;
}

// The expected composition, made independently of the drawing layer: each
// image blended at its integer place over what is there.
struct Layer {
  unsigned imageId;
  int x, y;
};
class CReference {
 public:
  explicit CReference(const std::vector<Layer>& layers);
  std::uint32_t Pixel(int x, int y) const { return m_pixels != nullptr ? m_pixels->Pixel(x, y) : 0; }

 private:
  std::shared_ptr<CPixelBuffer> m_pixels;
};

inline CReference::CReference(const std::vector<Layer>& layers) {
  const CImage background = LoadImageFromResource(layers.front().imageId);
  m_pixels = CPixelBuffer::Create(background.GetWidth(), background.GetHeight());
  if (m_pixels == nullptr) return;
  for (const Layer& layer : layers) {
    const CImage image = LoadImageFromResource(layer.imageId);
    if (!image.IsEmpty()) BlendOver(*m_pixels, *image.Pixels(), layer.x, layer.y);
  }
}

// Number of pixels of `rect` where the pushed surface differs from the
// reference (0 means the rectangle looks exactly as expected).
inline int Mismatches(const CHeadlessDriver& headless, const CWnd& window, const CReference& reference,
                      const CRect& rect) {
  int count = 0;
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      if (headless.PushedPixel(window, x, y) != reference.Pixel(x, y)) ++count;
    }
  }
  return count;
}

// Pixels of `rect` where the pushed surface differs from the bare background.
inline int InkOverBackground(const CHeadlessDriver& headless, const CWnd& window, unsigned backgroundId,
                             const CRect& rect) {
  return Mismatches(headless, window, CReference({{backgroundId, 0, 0}}), rect);
}

// Whether the button `id` shows image `imageId` at its rectangle over the
// background: exactly, when the image has the button's size, else by the
// slot it shows (scaled pixels are the drawing layer's business).
inline bool ShowsImage(const CHeadlessDriver& headless, const CWnd& dialog, unsigned backgroundId, int id,
                       ButtonImageSlot slot, unsigned imageId) {
  const auto* button = dynamic_cast<const CTranslucentButton*>(dialog.GetDlgItem(id));
  if (button == nullptr || button->GetCurrentSlot() != slot) return false;
  const CRect rect = ControlRect(*button);
  const CImage image = LoadImageFromResource(imageId);
  if (image.GetWidth() != rect.Width() || image.GetHeight() != rect.Height()) return true;
  return Mismatches(headless, dialog, CReference({{backgroundId, 0, 0}, {imageId, rect.left, rect.top}}), rect) == 0;
}

// The pointer rests on the button `id` (hover image), presses it (pressed
// image) and lets go outside the dialog, so nothing is clicked and the
// button is back in its normal look.
inline void ExpectHoverAndPressedLooks(CHeadlessDriver& headless, CWnd& dialog, unsigned backgroundId, int id,
                                       unsigned normal, unsigned hover, unsigned pressed) {
  SCOPED_TRACE("control " + std::to_string(id));
  const CPoint over = ControlRect(*dialog.GetDlgItem(id)).CenterPoint();
  headless.MouseMove(dialog, over);
  headless.AdvanceClock(1);
  EXPECT_TRUE(ShowsImage(headless, dialog, backgroundId, id, kSlotHover, hover));
  headless.MouseDown(dialog, over);
  EXPECT_TRUE(ShowsImage(headless, dialog, backgroundId, id, kSlotPressed, pressed));
  headless.MouseMove(dialog, CPoint(-50, -50));
  headless.MouseUp(dialog, CPoint(-50, -50));
  headless.MouseLeave(dialog);
  EXPECT_TRUE(ShowsImage(headless, dialog, backgroundId, id, kSlotNormal, normal));
}

// Every corner of each control lies on the opaque panel of the background,
// not on its soft transparent edge.
inline void ExpectOnOpaquePanel(const CWnd& dialog, unsigned backgroundId, std::initializer_list<int> ids) {
  const CImage background = LoadImageFromResource(backgroundId);
  for (int id : ids) {
    const CRect rect = ControlRect(*dialog.GetDlgItem(id));
    for (int x : {rect.left, rect.right - 1}) {
      for (int y : {rect.top, rect.bottom - 1}) {
        EXPECT_EQ(background.GetPixel(x, y) >> 24, 255u) << "control " << id << " at " << x << ", " << y;
      }
    }
  }
}

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override { m_headless = &UseHeadlessDriver(); }
  CHeadlessDriver& Headless() { return *m_headless; }
  int Pushes(const CWnd& window) {
    const HeadlessWindowState* state = Headless().State(window);
    return state != nullptr ? state->pushCount : -1;
  }

 private:
  CHeadlessDriver* m_headless = nullptr;
};

}  // namespace quellor::test
