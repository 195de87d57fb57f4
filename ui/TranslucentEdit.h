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
// showed it. The window text mirrors the text.
//
// Keys: Left, Right, Home, End (with Shift to select), Backspace, Delete,
// Ctrl+A, and the clipboard's Ctrl+C, Ctrl+X, Ctrl+V, Shift+Insert,
// Ctrl+Insert, Shift+Delete. The mouse places the caret, drags a selection,
// selects everything with a double click, and where the desktop has a
// primary selection, selected text is offered there and the middle button
// pastes it. While focused the caret blinks, until ten seconds pass without
// input (then it stays on: an idle field costs nothing); an input method's
// composition shows underlined at the caret.
//
// Refused input changes nothing: a character or paste past the limit sends
// EN_MAXTEXT, non-ASCII text EN_REFUSEDTEXT; a paste is taken whole or not
// at all. Every change of the text sends EN_CHANGE.
class CTranslucentEdit : public CTranslucentWnd {
 public:
  // A field nobody limits holds as much as a single-line system edit.
  static constexpr std::size_t kDefaultLimit = 30000;
  static constexpr UINT_PTR kBlinkTimerId = 1;
  static constexpr UINT kBlinkIntervalMs = 500;
  static constexpr std::uint64_t kBlinkTimeoutMs = 10000;

  CTranslucentEdit() = default;

  // The text as typed.
  std::string GetText() const { return m_text; }
  // Replaces the text (no limit check: the caller owns what it sets); the
  // caret goes to the end.
  void SetText(std::string_view text);

  void SetLimitText(std::size_t maxCharacters) { m_limit = maxCharacters; }
  std::size_t GetLimitText() const { return m_limit; }

  // Selection as character offsets, start <= end; the caret is at one end.
  void GetSel(std::size_t* start, std::size_t* end) const;
  // Selects from `anchor` to `caret` (clamped to the text).
  void SetSel(std::size_t anchor, std::size_t caret);
  std::size_t GetCaretIndex() const { return m_caret; }
  // How far the line is scrolled left, in pixels: 0 while the text fits.
  float GetScrollOffset() const { return m_scroll; }
  // Whether the caret bar is drawn now (focused and in the on phase).
  bool IsCaretShown() const { return m_focused && m_caretOn; }
  const ImeComposition& GetComposition() const { return m_composition; }

  void Copy();
  void Cut();
  void Paste();

  // What a paste inserts: line breaks and the white space around the text
  // removed, and any control character left inside dropped.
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
  void OnMButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnChar(UINT character, UINT repeatCount, UINT flags) override;
  void OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags) override;
  void OnImeComposition(const ImeComposition& composition) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnCaptureChanged(CWnd* newCapture) override;
  void OnTimer(UINT_PTR id) override;

 private:
  struct LineLayout;
  LineLayout Layout() const;

  bool HasSelection() const { return m_anchor != m_caret; }
  std::string SelectedText() const;
  // Replaces the selection; false (and the refusal sent) when the result
  // would pass the limit.
  bool InsertText(std::string_view text);
  void PasteFrom(ClipboardSelection selection);
  void PasteText(std::string_view text);
  void DeleteSelection();
  void MoveCaret(std::size_t index, bool extend);
  void SelectAll();
  std::size_t IndexAt(CPoint point) const;
  void OfferPrimarySelection() const;
  void Refuse(UINT code);
  void Notify(UINT code);
  // After any change of text, caret or composition: keeps the caret in
  // view, restarts the blink, tells the input method and recomposes.
  void Changed(bool textChanged);
  void ScrollToCaret();
  void RestartBlink();
  void PlaceSystemCaret() const;

  std::string m_text;
  std::size_t m_caret = 0;
  std::size_t m_anchor = 0;
  std::size_t m_limit = kDefaultLimit;
  ImeComposition m_composition;
  float m_scroll = 0;
  bool m_focused = false;
  bool m_caretOn = true;
  bool m_dragging = false;
  std::uint64_t m_lastInput = 0;
};

}  // namespace quellor
