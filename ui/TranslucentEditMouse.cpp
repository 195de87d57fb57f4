// The text field and the pointer: clicks, drags, the middle button's paste,
// the context menu and dropped text.
#include "res/Texts.h"
#include "ui/TranslucentEdit.h"
#include "ui/TranslucentEditText.h"

#include <vector>

namespace quellor {

void CTranslucentEdit::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  if (!m_focused) return;
  MoveCaret(IndexAt(point), (flags & MK_SHIFT) != 0);
  m_dragging = true;
  SetCapture();
}

void CTranslucentEdit::OnMouseMove(UINT, CPoint point) {
  if (!m_dragging || GetCapture() != this) return;
  const std::size_t index = IndexAt(point);
  if (index != m_caret) Select(m_anchor, index);
}

void CTranslucentEdit::OnLButtonUp(UINT, CPoint) {
  if (GetCapture() == this) ReleaseCapture();
  if (!m_dragging) return;
  m_dragging = false;
  OfferPrimarySelection();
}

// The desktop took the pointer in the middle of a drag: the selection made
// so far stays, as if the button had been let go there.
void CTranslucentEdit::OnCaptureChanged(CWnd* newCapture) {
  CTranslucentWnd::OnCaptureChanged(newCapture);
  if (!m_dragging) return;
  m_dragging = false;
  OfferPrimarySelection();
}

// The word under the pointer, or the run of separators there; the press
// before it only placed the caret, and the rest of this press selects
// nothing more.
void CTranslucentEdit::OnLButtonDblClk(UINT, CPoint point) {
  if (!m_focused) return;
  m_dragging = false;
  const auto [first, last] = edit_text::WordAround(Text(), CharacterAt(point));
  Select(first, last);
  OfferPrimarySelection();
}

void CTranslucentEdit::OnLButtonTripleClk(UINT, CPoint) {
  if (!m_focused) return;
  m_dragging = false;
  SelectAll();
}

void CTranslucentEdit::OnMButtonDown(UINT, CPoint point) {
  IClipboardService* clipboard = GetClipboardService();
  if (clipboard == nullptr || !clipboard->HasPrimarySelection()) return;
  SetFocus();
  if (!m_focused || !Editable()) return;
  // Pasted where the button is, as X11 programs do; the selection there is
  // kept, since it may be what is being pasted.
  const std::size_t index = IndexAt(point);
  Select(index, index);
  PasteFrom(ClipboardSelection::Primary);
}

void CTranslucentEdit::OnRButtonDown(UINT flags, CPoint point) {
  // The menu is for this field: it takes the focus, the caret and the
  // selection stay where they are.
  SetFocus();
  CTranslucentWnd::OnRButtonDown(flags, point);
}

void CTranslucentEdit::OnContextMenu(CWnd* window, CPoint screen) {
  if (window != this) {
    CTranslucentWnd::OnContextMenu(window, screen);
    return;
  }
  if (screen == CPoint(-1, -1)) {
    // Asked from the keyboard: just below the caret.
    screen = CaretPoint();
    ClientToScreen(&screen);
  }
  // 粘贴 is offered only when there is text to paste: the clipboard is
  // asked first, and the menu shows when it answers.
  IClipboardService* clipboard = GetClipboardService();
  if (clipboard == nullptr) {
    ShowContextMenu(screen, false);
    return;
  }
  HWND self = m_hWnd;
  clipboard->RequestText(ClipboardSelection::Clipboard, [self, screen](std::optional<std::string> text) {
    auto* field = dynamic_cast<CTranslucentEdit*>(CWnd::FromHandle(self));
    if (field != nullptr) field->ShowContextMenu(screen, text.has_value() && !text->empty());
  });
}

void CTranslucentEdit::ShowContextMenu(CPoint screen, bool clipboardHasText) {
  const bool editable = !m_readOnly;
  const bool selection = HasSelection();
  std::vector<PopupMenuItem> items;
  if (GetDesktopConventions().textUndo) {
    items.push_back({kCommandUndo, texts::kMenuUndo, editable && CanUndo()});
    items.push_back({});
  }
  items.push_back({kCommandCut, texts::kMenuCut, editable && selection});
  items.push_back({kCommandCopy, texts::kMenuCopy, selection});
  items.push_back({kCommandPaste, texts::kMenuPaste, editable && clipboardHasText});
  items.push_back({kCommandDelete, texts::kMenuDelete, editable && selection});
  items.push_back({});
  items.push_back({kCommandSelectAll, texts::kMenuSelectAll, !Text().empty() && SelectedText() != Text()});
  TrackPopupMenu(items, screen, *this);
}

bool CTranslucentEdit::OnCommand(int id, UINT code) {
  if (code != 0) return CTranslucentWnd::OnCommand(id, code);
  switch (id) {
    case kCommandUndo: Undo(); return true;
    case kCommandCut: Cut(); return true;
    case kCommandCopy: Copy(); return true;
    case kCommandPaste: Paste(); return true;
    case kCommandDelete: Clear(); return true;
    case kCommandSelectAll: SelectAll(); return true;
    default: return CTranslucentWnd::OnCommand(id, code);
  }
}

// Dropped text is a paste where it lands, as GTK's entry takes it.
bool CTranslucentEdit::OnDropText(CPoint point, const std::string& text) {
  if (!Editable()) return false;
  SetFocus();
  if (!m_focused) return false;
  const std::size_t index = IndexAt(point);
  Select(index, index);
  const std::string before(Text());
  PasteText(text);
  return Text() != before;
}

}  // namespace quellor
