#include "ui/TranslucentEdit.h"

namespace quellor {

void CTranslucentEdit::Render(CGraphics& graphics) {
  const std::string text = GetDrawnText();
  if (text.empty()) return;
  graphics.DrawString(text, GetTextAttributes().Font(), GetControlRect(), &GetTextAttributes().Format(),
                      GetTextAttributes().Brush());
}

void CTranslucentEdit::ShowTextWithMark() { SetWindowText(m_typed + "_"); }

// The real edit must never place a selection or caret of its own, so the
// default processing is skipped here and in the keyboard handlers.
void CTranslucentEdit::OnLButtonDown(UINT, CPoint) { SetFocus(); }

void CTranslucentEdit::OnChar(UINT character, UINT, UINT) {
  if (character >= 128 || character == 8 || m_typed.size() >= kMaxLength) return;
  if (character != 0) m_typed.push_back(static_cast<char>(character));
  ShowTextWithMark();
  UpdateState();
}

void CTranslucentEdit::OnKeyDown(UINT virtualKey, UINT, UINT) {
  if (virtualKey != VK_BACK || m_typed.empty()) return;
  m_typed.pop_back();
  ShowTextWithMark();
  UpdateState();
}

void CTranslucentEdit::OnSetFocus(CWnd* oldWnd) {
  ShowTextWithMark();
  UpdateState();
  CTranslucentWnd::OnSetFocus(oldWnd);
}

void CTranslucentEdit::OnKillFocus(CWnd* newWnd) {
  SetWindowText(m_typed);
  UpdateState();
  CTranslucentWnd::OnKillFocus(newWnd);
}

}  // namespace quellor
