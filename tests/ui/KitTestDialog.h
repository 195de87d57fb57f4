#pragma once

#include "platform/headless/HeadlessBackend.h"
#include "res/Resources.h"
#include "ui/AniButton.h"
#include "ui/TranslucentButton.h"
#include "ui/TranslucentDialog.h"
#include "ui/TranslucentEdit.h"
#include "ui/TranslucentText.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quellor::test {

// Controls of the kit's test template. Their pixel places are set by the
// dialogs' set-up, as the program's windows place theirs.
inline constexpr int kButtonA = 1001;      // push button
inline constexpr int kButtonB = 1002;      // push button, overlaps A when placed so
inline constexpr int kCheckBox = 1003;     // BS_AUTOCHECKBOX
inline constexpr int kAnimation = 1004;    // push button the animation takes over
inline constexpr int kEdit = 1005;
inline constexpr int kEdit2 = 1006;
inline constexpr int kText = 1007;
inline constexpr int kHiddenText = 1008;   // template text without WS_VISIBLE
inline constexpr int kDisabled = 1009;     // push button with WS_DISABLED

inline constexpr WindowStyle kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

inline constexpr std::array kKitItems{
    DialogItemTemplate{kButtonA, DialogItemKind::Button, 4, 4, 20, 10, "A", kPush},
    DialogItemTemplate{kButtonB, DialogItemKind::Button, 30, 4, 20, 10, "B", kPush},
    DialogItemTemplate{kCheckBox, DialogItemKind::Button, 60, 4, 20, 10, "C",
                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    DialogItemTemplate{kAnimation, DialogItemKind::Button, 90, 4, 20, 10, "", kPush},
    DialogItemTemplate{kEdit, DialogItemKind::Edit, 10, 60, 117, 12, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    DialogItemTemplate{kEdit2, DialogItemKind::Edit, 10, 80, 117, 12, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    DialogItemTemplate{kText, DialogItemKind::Static, 140, 60, 40, 8, "template text", WS_CHILD | WS_VISIBLE},
    DialogItemTemplate{kHiddenText, DialogItemKind::Static, 140, 80, 40, 8, "hidden", WS_CHILD},
    DialogItemTemplate{kDisabled, DialogItemKind::Button, 140, 4, 20, 10, "", kPush | WS_DISABLED},
};
// A captioned template, as the main window's is: the kit turns it into a popup.
inline constexpr DialogTemplate kKitTemplate{700,  236, 110, WS_CAPTION | WS_SYSMENU | DS_SETFONT,
                                             "Kit", "MS Shell Dlg", 8, kKitItems};

// The success dialog's background: 353 x 185, opaque in its middle.
inline constexpr unsigned kBackgroundId = 166;

// A translucent dialog on the kit's test template whose set-up the test
// gives. Every control is bound; none is registered unless the set-up does.
class CKitDialog : public CTranslucentDialog {
 public:
  explicit CKitDialog(unsigned backgroundId = kBackgroundId) : CTranslucentDialog(&kKitTemplate, backgroundId) {}

  CTranslucentButton m_buttonA;
  CTranslucentButton m_buttonB;
  CTranslucentButton m_checkBox;
  CAniButton m_animation;
  CTranslucentEdit m_edit;
  CTranslucentEdit m_edit2;
  CTranslucentText m_text;
  CTranslucentText m_hiddenText;
  CTranslucentButton m_disabled;
  std::function<void(CKitDialog&)> setUp;
  std::vector<int> clicked;

  using CTranslucentDialog::RegisterButton;
  using CTranslucentDialog::RegisterTranslucentWnd;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kButtonA, m_buttonA);
    DDX_Control(pDX, kButtonB, m_buttonB);
    DDX_Control(pDX, kCheckBox, m_checkBox);
    DDX_Control(pDX, kAnimation, m_animation);
    DDX_Control(pDX, kEdit, m_edit);
    DDX_Control(pDX, kEdit2, m_edit2);
    DDX_Control(pDX, kText, m_text);
    DDX_Control(pDX, kHiddenText, m_hiddenText);
    DDX_Control(pDX, kDisabled, m_disabled);
  }
  void OnInitChildrenWnds() override {
    if (setUp) setUp(*this);
  }
  bool OnCommand(int id, UINT code) override {
    if (code == BN_CLICKED) clicked.push_back(id);
    return CTranslucentDialog::OnCommand(id, code);
  }
};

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

// The expected composition, made independently with plain cairo: each
// image blended at its integer place over what is there.
struct Layer {
  unsigned imageId;
  int x, y;
};
class CReference {
 public:
  explicit CReference(const std::vector<Layer>& layers);
  ~CReference() { cairo_surface_destroy(m_surface); }
  std::uint32_t Pixel(int x, int y) const;

 private:
  cairo_surface_t* m_surface = nullptr;
};

inline CReference::CReference(const std::vector<Layer>& layers) {
  const CImage background = LoadImageFromResource(layers.front().imageId);
  m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, background.GetWidth(), background.GetHeight());
  cairo_t* cr = cairo_create(m_surface);
  for (const Layer& layer : layers) {
    const CImage image = LoadImageFromResource(layer.imageId);
    if (image.IsEmpty()) continue;
    cairo_set_source_surface(cr, image.Surface(), layer.x, layer.y);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(m_surface);
}

inline std::uint32_t CReference::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(m_surface) ||
      y >= cairo_image_surface_get_height(m_surface)) {
    return 0;
  }
  const unsigned char* row = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// Number of pixels of `rect` where the pushed surface differs from the
// reference (0 means the rectangle looks exactly as expected).
inline int Mismatches(const CHeadlessBackend& headless, const CWnd& window, const CReference& reference,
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
inline int InkOverBackground(const CHeadlessBackend& headless, const CWnd& window, unsigned backgroundId,
                             const CRect& rect) {
  return Mismatches(headless, window, CReference({{backgroundId, 0, 0}}), rect);
}

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override { m_headless = &UseHeadlessBackend(); }
  CHeadlessBackend& Headless() { return *m_headless; }
  int Pushes(const CWnd& window) {
    const HeadlessWindowState* state = Headless().State(window);
    return state != nullptr ? state->pushCount : -1;
  }

 private:
  CHeadlessBackend* m_headless = nullptr;
};

}  // namespace quellor::test
