#pragma once

#include "ui/TranslucentWnd.h"

#include <string>

namespace quellor {

// The single-line entry of the kit. It keeps the typed text itself:
// append-only, at most 30 characters of codes 1 to 127 other than 8 (so
// plain ASCII, control codes included), Backspace removing the last one on
// its key-down. The window text mirrors it, followed by the caret mark "_"
// while the control has the focus, and is drawn centred in the control.
class CTranslucentEdit : public CTranslucentWnd {
 public:
  static constexpr std::size_t kMaxLength = 30;

  CTranslucentEdit() = default;

  // The typed text, without the caret mark.
  std::string GetText() const { return m_typed; }

  void Render(CGraphics& graphics) override;
  // Assistive technology reads the typed text, never the caret mark.
  void DescribeAccessible(AccessibleDescription& description) const override {
    CTranslucentWnd::DescribeAccessible(description);
    description.value = GetText();
  }

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnChar(UINT character, UINT repeatCount, UINT flags) override;
  void OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;

 private:
  void ShowTextWithMark();

  std::string m_typed;
};

}  // namespace quellor
