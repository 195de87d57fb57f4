#pragma once

#include "ui/TranslucentWnd.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellor {

// The kit's own edit notification: text the field cannot hold (a character
// outside ASCII) was refused. Like EN_MAXTEXT it comes as a WM_COMMAND to the
// parent, with a beep, so that the refusal never goes unseen.
inline constexpr UINT EN_REFUSEDTEXT = 0x0A01;

// The single-line text field of the kit. It keeps the text (printable ASCII
// only, up to a limit), a caret and a selection itself and draws them into
// the dialog's composition on one line that scrolls sideways to keep the
// caret in view; text that fits is centred, as the template's fields always
// showed it. The text is the window text, which the window's record holds:
// SetWindowText sets it as SetText does.
//
// It behaves as the desktop's own field does (DesktopConventions tells GTK's
// ways from Windows'). Keys: Left, Right, Home, End, the keypad's too (with
// Shift to select; with Ctrl by words, which end at every character but a
// letter or digit: ".", "@", "-", "_"), Backspace and Delete (with Ctrl a
// word), Ctrl+A, the clipboard's Ctrl+C, Ctrl+X, Ctrl+V, Shift+Insert,
// Ctrl+Insert, Shift+Delete, and on Windows Ctrl+Z, which undoes the last
// edit (and, again, that undo). The mouse places the caret, drags a
// selection, selects a word with a double click and the whole line with a
// triple click; where the desktop has a primary selection, selected text is
// offered there and the middle button pastes it. The right button, the Menu
// key and Shift+F10 open a context menu (撤消 on Windows, 剪切, 复制, 粘贴,
// 删除, 全选, each enabled as it applies). Text dropped on the field is
// pasted where it lands. A phone field (InputPurpose::Phone) takes a pasted
// number as contact cards write it ("+86 138 0013 8000") as its digits.
// While focused in the active window the caret blinks, until ten seconds
// pass without input (then it stays on: an idle field costs nothing); it
// hides while another window is active. An input method's composition shows
// underlined at the caret.
//
// Refused input changes nothing: a character or paste past the limit sends
// EN_MAXTEXT, non-ASCII text EN_REFUSEDTEXT; a paste is taken whole or not
// at all. A read-only field refuses every edit with a beep. Every change of
// the text sends EN_CHANGE.
class CTranslucentEdit : public CTranslucentWnd {
 public:
  // A field nobody limits holds as much as a single-line system edit.
  static constexpr std::size_t kDefaultLimit = 30000;
  static constexpr UINT_PTR kBlinkTimerId = 1;
  static constexpr UINT kBlinkIntervalMs = 500;
  static constexpr std::uint64_t kBlinkTimeoutMs = 10000;
  // The context menu's commands (WM_COMMAND to the field itself).
  static constexpr int kCommandUndo = 0x0301;
  static constexpr int kCommandCut = 0x0302;
  static constexpr int kCommandCopy = 0x0303;
  static constexpr int kCommandPaste = 0x0304;
  static constexpr int kCommandDelete = 0x0305;
  static constexpr int kCommandSelectAll = 0x0306;

  CTranslucentEdit() = default;

  // The text as typed.
  std::string GetText() const { return std::string(Text()); }
  // Replaces the text (no limit check: the caller owns what it sets); the
  // caret goes to the end, and there is nothing to undo.
  void SetText(std::string_view text);

  void SetLimitText(std::size_t maxCharacters) { m_limit = maxCharacters; }
  std::size_t GetLimitText() const { return m_limit; }

  // A read-only field keeps its selection and copies, but takes no edit of
  // the player's (a beep says so), has no caret and no input method, and
  // draws its text dimmed. SetText still changes it.
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return m_readOnly; }

  // Selection as character offsets, start <= end; the caret is at one end.
  void GetSel(std::size_t* start, std::size_t* end) const;
  // Selects from `anchor` to `caret` (clamped to the text).
  void SetSel(std::size_t anchor, std::size_t caret);
  std::size_t GetCaretIndex() const { return m_caret; }
  // How far the line is scrolled left, in pixels: 0 while the text fits.
  float GetScrollOffset() const { return m_scroll; }
  // Whether the caret bar is drawn now (focused, editable, in the active
  // window and in the on phase).
  bool IsCaretShown() const { return CanShowCaret() && m_caretOn; }
  const ImeComposition& GetComposition() const { return m_composition; }

  void Copy();
  void Cut();
  void Paste();
  // Deletes the selection (the menu's 删除).
  void Clear();
  void SelectAll();
  // Whether Undo would change something: an edit since the text was set.
  bool CanUndo() const { return m_undo.has_value(); }
  // Puts back the text and selection from before the last edit; the next
  // Undo puts the edit back.
  void Undo();

  // What a paste inserts (edit_text::CleanPastedText).
  static std::string CleanPastedText(std::string_view text);

  void Render(CGraphics& graphics) override;
  // Assistive technology reads the text, the caret and the selection, and
  // changes them as the keys would (TranslucentEditAccessible.cpp).
  void DescribeAccessible(AccessibleDescription& description) const override;
  bool SelectAccessibleText(std::size_t anchor, std::size_t caret) override;
  bool ReplaceAccessibleText(std::size_t start, std::size_t end, std::string_view text) override;

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnLButtonTripleClk(UINT flags, CPoint point) override;
  void OnMButtonDown(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnContextMenu(CWnd* window, CPoint screen) override;
  bool OnCommand(int id, UINT code) override;
  bool OnDropText(CPoint point, const std::string& text) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnChar(UINT character, UINT repeatCount, UINT flags) override;
  void OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags) override;
  void OnImeComposition(const ImeComposition& composition) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnActivate(UINT state) override;
  void OnCaptureChanged(CWnd* newCapture) override;
  void OnTimer(UINT_PTR id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::string_view Text() const { return GetWindowTextView(); }
  struct LineLayout;
  LineLayout Layout() const;

  // What one change of the text did: at `at`, `removed` gave way to
  // `inserted`.
  struct TextChange {
    std::size_t at = 0;
    std::string removed;
    std::string inserted;
  };
  // How an edit joins the undo history: typed characters in a row are one
  // edit, every other edit one of its own; a text the program sets, or the
  // one an undo puts back, leaves the history to its caller.
  enum class EditKind { Typing, Other, Untracked };
  struct UndoState {
    std::string text;
    std::size_t anchor = 0;
    std::size_t caret = 0;
  };

  // Every change of the text goes through ReplaceText, which keeps it in the
  // window's record, and every change of the caret or selection alone
  // through Select; both end in Changed, the one place that brings
  // everything else in step (the scroll, the blink, the input method,
  // EN_CHANGE, the look) and that those who follow the field's text and
  // selection hook into.
  void ReplaceText(std::size_t start, std::size_t end, std::string_view text, std::size_t anchor, std::size_t caret,
                   EditKind kind);
  void Select(std::size_t anchor, std::size_t caret);
  void Changed(const TextChange* change);

  bool HasSelection() const { return m_anchor != m_caret; }
  std::string SelectedText() const;
  // Whether the player may edit: false (with a beep) while read-only.
  bool Editable();
  // Replaces the selection; false (and the refusal sent) when the result
  // would pass the limit.
  bool InsertText(std::string_view text, EditKind kind = EditKind::Other);
  void PasteFrom(ClipboardSelection selection);
  void PasteText(std::string_view text);
  void DeleteSelection();
  // Deletes from the caret to `index` unless there is a selection, which
  // goes instead.
  void DeleteTo(std::size_t index);
  void MoveCaret(std::size_t index, bool extend);
  std::size_t IndexAt(CPoint point) const;
  // The character under a point (not the caret stop nearest to it).
  std::size_t CharacterAt(CPoint point) const;
  std::size_t NextWordStop() const;
  std::size_t PreviousWordStop() const;
  void OfferPrimarySelection() const;
  void Refuse(UINT code);
  void Notify(UINT code);
  void ShowContextMenu(CPoint screen, bool clipboardHasText);
  // The bottom of the caret bar, in client coordinates.
  CPoint CaretPoint() const;
  void ScrollToCaret();
  bool CanShowCaret() const { return m_focused && !m_readOnly && IsTopLevelActive(); }
  void RestartBlink();
  // The dialog's pixels the caret bar covers (client coordinates).
  CRect CaretArea() const;
  void PlaceSystemCaret() const;

  std::size_t m_caret = 0;
  std::size_t m_anchor = 0;
  std::size_t m_limit = kDefaultLimit;
  ImeComposition m_composition;
  float m_scroll = 0;
  bool m_focused = false;
  bool m_readOnly = false;
  bool m_caretOn = true;
  bool m_dragging = false;
  std::uint64_t m_lastInput = 0;
  std::optional<UndoState> m_undo;
  // The last edit was typing that the next typed character joins.
  bool m_typing = false;
};

}  // namespace quellor
