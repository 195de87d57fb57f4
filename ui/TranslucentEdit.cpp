#include "ui/TranslucentEdit.h"

namespace quellor {

void CTranslucentEdit::Render(CGraphics& graphics) {
  const std::string text = GetDrawnText();
  if (text.empty()) return;
  graphics.DrawString(text, m_text.Font(), GetControlRect(), &m_text.Format(), m_text.Brush());
}

void CTranslucentEdit::ShowTextWithMark() { SetWindowText(m_strText + "_"); }

// The real edit must never place a selection or caret of its own, so the
// default processing is skipped here and in the keyboard handlers.
void CTranslucentEdit::OnLButtonDown(UINT, CPoint) { SetFocus(); }

void CTranslucentEdit::OnChar(UINT character, UINT, UINT) {
  if (character >= 128 || character == 8 || m_strText.size() >= kMaxLength) return;
  if (character != 0) m_strText.push_back(static_cast<char>(character));
  ShowTextWithMark();
  UpdateState();
}

void CTranslucentEdit::OnKeyDown(UINT virtualKey, UINT, UINT) {
  if (virtualKey != VK_BACK || m_strText.empty()) return;
  m_strText.pop_back();
  ShowTextWithMark();
  UpdateState();
}

void CTranslucentEdit::OnSetFocus(CWnd* oldWnd) {
  ShowTextWithMark();
  UpdateState();
  CTranslucentWnd::OnSetFocus(oldWnd);
}

void CTranslucentEdit::OnKillFocus(CWnd* newWnd) {
  SetWindowText(m_strText);
  UpdateState();
  CTranslucentWnd::OnKillFocus(newWnd);
}

}  // namespace quellor
