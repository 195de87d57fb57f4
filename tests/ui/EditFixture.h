#pragma once

// The fixture of the text field's tests: a kit dialog whose two fields are
// registered, and what the tests read back of the first.
#include "tests/ui/KitTestDialog.h"

#include <string>
#include <utility>
#include <vector>

namespace quellor::test {

using Notification = std::pair<int, UINT>;

class EditTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    m_dialog.m_setUp = [](CKitDialog& self) {
      for (CTranslucentEdit* edit : {&self.m_edit, &self.m_edit2}) {
        edit->SetFont("Arial", 14, UnitPixel);
        edit->SetTextColor(0xFFFFFFFFu);
        self.RegisterTranslucentWnd(edit);
      }
    };
    ASSERT_TRUE(m_dialog.Create());
  }
  void Focus() { Headless().Click(m_dialog, ControlRect(Edit()).CenterPoint()); }
  CTranslucentEdit& Edit() { return m_dialog.m_edit; }
  CHeadlessClipboard& Clipboard() { return Headless().ClipboardFake(); }
  std::pair<std::size_t, std::size_t> Selection() {
    std::size_t start = 0;
    std::size_t end = 0;
    Edit().GetSel(&start, &end);
    return {start, end};
  }
  // Notifications other than clicks and changes.
  std::vector<Notification> Refusals() {
    std::vector<Notification> refusals;
    for (const Notification& n : m_dialog.m_notified) {
      if (n.second != EN_CHANGE) refusals.push_back(n);
    }
    return refusals;
  }
  // The pushed pixels of the control's rectangle, widened by `margin`, that
  // differ from the background, as a bounding box (right and bottom
  // inclusive; left > right when there are none).
  CRect Ink(int margin) {
    const CRect rect = ControlRect(Edit());
    const CReference background({{kBackgroundId, 0, 0}});
    CRect box(1 << 20, 1 << 20, -1, -1);
    for (int y = rect.top - margin; y < rect.bottom + margin; ++y) {
      for (int x = rect.left - margin; x < rect.right + margin; ++x) {
        if (Headless().PushedPixel(m_dialog, x, y) == background.Pixel(x, y)) continue;
        box = CRect(std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x),
                    std::max<int>(box.bottom, y));
      }
    }
    return box;
  }

  CKitDialog m_dialog;
};

}  // namespace quellor::test
