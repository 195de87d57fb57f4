#include "ui/TranslucentEdit.h"

#include "ui/TranslucentEditText.h"

#include <algorithm>
#include <cmath>

namespace quellor {

namespace {

// Room left and right of the line for the caret bar.
constexpr float kPadding = 2;
constexpr ARGB kSelectionColour = 0xFF3D7AD6u;
// A read-only field's text shows at this share of its colour's opacity.
constexpr double kReadOnlyOpacity = 0.55;

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

edit_text::WordMoves DesktopWordMoves() {
  return GetDesktopConventions().wordMovesToWordEnd ? edit_text::WordMoves::ToWordEnd
                                                    : edit_text::WordMoves::ToWordStart;
}

}  // namespace

// The line as drawn: the text with the composition at the caret, its stops,
// and where it starts in the control's own coordinates.
struct CTranslucentEdit::LineLayout {
  std::string shown;
  TextLineMetrics metrics;
  float originX = 0;
  float top = 0;
  std::size_t caretInShown = 0;
};

CTranslucentEdit::LineLayout CTranslucentEdit::Layout() const {
  LineLayout layout;
  layout.shown = Text();
  layout.shown.insert(m_caret, m_composition.text);
  layout.caretInShown = m_caret + std::min(m_composition.cursor, m_composition.text.size());
  layout.metrics = MeasureTextLine(layout.shown, GetTextAttributes().Font());
  CRect client;
  GetClientRect(&client);
  const float width = static_cast<float>(client.Width());
  const bool fits = layout.metrics.width <= width - 2 * kPadding;
  layout.originX = fits ? (width - layout.metrics.width) / 2 : kPadding - m_scroll;
  layout.top = (static_cast<float>(client.Height()) - layout.metrics.height) / 2;
  return layout;
}

void CTranslucentEdit::Render(CGraphics& graphics) {
  const LineLayout layout = Layout();
  const RectF rect = GetControlRect();
  const float x = rect.X + layout.originX;
  const float y = rect.Y + layout.top;
  const auto& stops = layout.metrics.caretStops;
  graphics.SetClip(rect);
  if (m_focused && HasSelection()) {
    std::size_t start = 0;
    std::size_t end = 0;
    GetSel(&start, &end);
    // The composition sits at the caret, which is at one end of the selection.
    if (m_caret == start) start += m_composition.text.size(), end += m_composition.text.size();
    graphics.FillRectangle(CSolidBrush(kSelectionColour),
                           RectF{x + stops[start], y, stops[end] - stops[start], layout.metrics.height});
  }
  CSolidBrush textBrush = GetTextAttributes().Brush();
  if (m_readOnly) {
    const ARGB colour = textBrush.GetColor();
    const auto alpha = static_cast<ARGB>(std::lround((colour >> 24) * kReadOnlyOpacity));
    textBrush.SetColor((alpha << 24) | (colour & 0x00FFFFFFu));
  }
  if (!layout.shown.empty()) {
    graphics.DrawString(layout.shown, GetTextAttributes().Font(), PointF{x, y}, textBrush);
  }
  if (!m_composition.text.empty()) {
    const float left = x + stops[m_caret];
    const float right = x + stops[m_caret + m_composition.text.size()];
    graphics.FillRectangle(textBrush, RectF{left, std::round(y + layout.metrics.height) - 1, right - left, 1});
  }
  if (IsCaretShown()) {
    graphics.FillRectangle(textBrush, RectF{std::round(x + stops[layout.caretInShown]), y, 1, layout.metrics.height});
  }
  graphics.ResetClip();
}

void CTranslucentEdit::SetText(std::string_view text) {
  m_undo.reset();
  m_typing = false;
  ReplaceText(0, Text().size(), text, text.size(), text.size(), EditKind::Untracked);
}

LRESULT CTranslucentEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A text set from outside (SetWindowText) is the field's whole new text,
  // as SetText makes it.
  if (message == WM_SETTEXT) {
    SetText(*reinterpret_cast<const std::string_view*>(lParam));
    return 1;
  }
  return CTranslucentWnd::WindowProc(message, wParam, lParam);
}

void CTranslucentEdit::SetReadOnly(bool readOnly) {
  if (readOnly == m_readOnly) return;
  m_readOnly = readOnly;
  m_typing = false;
  if (m_focused) {
    if (readOnly) {
      // No caret, and so no input method: what it composes could not go in.
      m_composition = {};
      KillTimer(kBlinkTimerId);
      DestroyCaret();
    } else {
      CreateSolidCaret(1, static_cast<int>(std::lround(Layout().metrics.height)));
    }
  }
  Changed(nullptr);
}

void CTranslucentEdit::GetSel(std::size_t* start, std::size_t* end) const {
  *start = std::min(m_anchor, m_caret);
  *end = std::max(m_anchor, m_caret);
}

void CTranslucentEdit::SetSel(std::size_t anchor, std::size_t caret) { Select(anchor, caret); }

std::string CTranslucentEdit::SelectedText() const {
  std::size_t start = 0;
  std::size_t end = 0;
  GetSel(&start, &end);
  return std::string(Text().substr(start, end - start));
}

std::string CTranslucentEdit::CleanPastedText(std::string_view text) { return edit_text::CleanPastedText(text); }

void CTranslucentEdit::ReplaceText(std::size_t start, std::size_t end, std::string_view text, std::size_t anchor,
                                   std::size_t caret, EditKind kind) {
  const std::string_view old = Text();
  if (kind != EditKind::Untracked && !(kind == EditKind::Typing && m_typing))
    m_undo = UndoState{std::string(old), m_anchor, m_caret};
  m_typing = kind == EditKind::Typing;
  // Only the part that really changes is reported: an undo or a new text
  // often keeps most of the old one.
  while (start < end && !text.empty() && old[start] == text.front()) ++start, text.remove_prefix(1);
  while (end > start && !text.empty() && old[end - 1] == text.back()) --end, text.remove_suffix(1);
  TextChange change{start, std::string(old.substr(start, end - start)), std::string(text)};
  std::string replaced(old);
  replaced.replace(start, end - start, text);
  m_anchor = std::min(anchor, replaced.size());
  m_caret = std::min(caret, replaced.size());
  const bool textChanged = !change.removed.empty() || !change.inserted.empty();
  // The window's record holds the text: its default processing keeps it.
  if (textChanged) {
    const std::string_view stored = replaced;
    DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&stored));
  }
  Changed(textChanged ? &change : nullptr);
}

void CTranslucentEdit::Select(std::size_t anchor, std::size_t caret) {
  m_typing = false;
  const std::size_t size = Text().size();
  m_anchor = std::min(anchor, size);
  m_caret = std::min(caret, size);
  Changed(nullptr);
}

void CTranslucentEdit::Changed(const TextChange* change) {
  ScrollToCaret();
  RestartBlink();
  PlaceSystemCaret();
  if (change != nullptr) Notify(EN_CHANGE);
  NotifyAccessible(m_hWnd, AccessibleChange::Selection);
  UpdateState();
}

bool CTranslucentEdit::Editable() {
  if (!m_readOnly) return true;
  MessageBeep(0);
  return false;
}

bool CTranslucentEdit::InsertText(std::string_view text, EditKind kind) {
  std::size_t start = 0;
  std::size_t end = 0;
  GetSel(&start, &end);
  if (Text().size() - (end - start) + text.size() > m_limit) {
    Refuse(EN_MAXTEXT);
    return false;
  }
  const std::size_t caret = start + text.size();
  ReplaceText(start, end, text, caret, caret, kind);
  return true;
}

void CTranslucentEdit::DeleteSelection() {
  std::size_t start = 0;
  std::size_t end = 0;
  GetSel(&start, &end);
  ReplaceText(start, end, {}, start, start, EditKind::Other);
}

void CTranslucentEdit::DeleteTo(std::size_t index) {
  std::size_t start = 0;
  std::size_t end = 0;
  GetSel(&start, &end);
  if (start == end) {
    start = std::min(index, m_caret);
    end = std::max(index, m_caret);
  }
  if (start != end) ReplaceText(start, end, {}, start, start, EditKind::Other);
}

void CTranslucentEdit::MoveCaret(std::size_t index, bool extend) {
  Select(extend ? m_anchor : index, index);
  if (extend) OfferPrimarySelection();
}

void CTranslucentEdit::Copy() {
  IClipboardService* clipboard = GetClipboardService();
  if (clipboard != nullptr && HasSelection()) clipboard->SetText(ClipboardSelection::Clipboard, SelectedText());
}

void CTranslucentEdit::Cut() {
  if (!HasSelection() || !Editable()) return;
  Copy();
  DeleteSelection();
}

void CTranslucentEdit::Clear() {
  if (HasSelection() && Editable()) DeleteSelection();
}

void CTranslucentEdit::Paste() { PasteFrom(ClipboardSelection::Clipboard); }

void CTranslucentEdit::Undo() {
  if (!m_undo || !Editable()) return;
  const UndoState before = *m_undo;
  m_undo = UndoState{std::string(Text()), m_anchor, m_caret};
  m_typing = false;
  ReplaceText(0, Text().size(), before.text, before.anchor, before.caret, EditKind::Untracked);
}

void CTranslucentEdit::PasteFrom(ClipboardSelection selection) {
  IClipboardService* clipboard = GetClipboardService();
  if (clipboard == nullptr || !Editable()) return;
  // The text may come later, from the event loop: by then this field may be
  // gone, so it is found again by its window.
  HWND window = m_hWnd;
  clipboard->RequestText(selection, [window](std::optional<std::string> text) {
    auto* self = dynamic_cast<CTranslucentEdit*>(CWnd::FromHandle(window));
    if (self != nullptr && text) self->PasteText(*text);
  });
}

void CTranslucentEdit::PasteText(std::string_view text) {
  if (!Editable()) return;
  std::string cleaned = CleanPastedText(text);
  if (GetInputPurpose() == InputPurpose::Phone) cleaned = edit_text::NormalisePastedPhoneNumber(cleaned);
  if (!IsAscii(cleaned)) {
    Refuse(EN_REFUSEDTEXT);
    return;
  }
  if (!cleaned.empty()) InsertText(cleaned);
}

void CTranslucentEdit::SelectAll() {
  Select(0, Text().size());
  OfferPrimarySelection();
}

void CTranslucentEdit::OfferPrimarySelection() const {
  IClipboardService* clipboard = GetClipboardService();
  if (clipboard != nullptr && clipboard->HasPrimarySelection() && HasSelection()) {
    clipboard->SetText(ClipboardSelection::Primary, SelectedText());
  }
}

void CTranslucentEdit::Refuse(UINT code) {
  MessageBeep(0);
  Notify(code);
}

void CTranslucentEdit::Notify(UINT code) {
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(WM_COMMAND, MakeCommandParam(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
  }
}

std::size_t CTranslucentEdit::IndexAt(CPoint point) const {
  const LineLayout layout = Layout();
  const float x = static_cast<float>(point.x) - layout.originX;
  std::size_t best = 0;
  const std::size_t size = Text().size();
  for (std::size_t i = 0; i <= size; ++i) {
    // Stops of the composition are not places in the text.
    const std::size_t shown = i < m_caret ? i : i + m_composition.text.size();
    const float stop = layout.metrics.caretStops[shown];
    const float bestStop = layout.metrics.caretStops[best < m_caret ? best : best + m_composition.text.size()];
    if (std::abs(stop - x) < std::abs(bestStop - x)) best = i;
  }
  return best;
}

std::size_t CTranslucentEdit::CharacterAt(CPoint point) const {
  const LineLayout layout = Layout();
  const float x = static_cast<float>(point.x) - layout.originX;
  std::size_t character = 0;
  const std::size_t size = Text().size();
  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t shown = i < m_caret ? i : i + m_composition.text.size();
    if (layout.metrics.caretStops[shown] <= x) character = i;
  }
  return character;
}

std::size_t CTranslucentEdit::NextWordStop() const {
  return edit_text::NextWordStop(Text(), m_caret, DesktopWordMoves());
}

std::size_t CTranslucentEdit::PreviousWordStop() const {
  return edit_text::PreviousWordStop(Text(), m_caret, DesktopWordMoves());
}

void CTranslucentEdit::ScrollToCaret() {
  const LineLayout layout = Layout();
  CRect client;
  GetClientRect(&client);
  const float visible = static_cast<float>(client.Width()) - 2 * kPadding;
  if (layout.metrics.width <= visible) {
    m_scroll = 0;
    return;
  }
  const float caret = layout.metrics.caretStops[layout.caretInShown];
  if (caret - m_scroll < 0) m_scroll = caret;
  if (caret - m_scroll > visible) m_scroll = caret - visible;
  m_scroll = std::clamp(m_scroll, 0.0f, layout.metrics.width - visible);
}

void CTranslucentEdit::PlaceSystemCaret() const {
  if (!m_focused || m_readOnly) return;
  const LineLayout layout = Layout();
  SetCaretPos(CPoint(static_cast<int>(std::lround(layout.originX + layout.metrics.caretStops[layout.caretInShown])),
                     static_cast<int>(std::lround(layout.top))));
}

CPoint CTranslucentEdit::CaretPoint() const {
  const LineLayout layout = Layout();
  return CPoint(static_cast<int>(std::lround(layout.originX + layout.metrics.caretStops[layout.caretInShown])),
                static_cast<int>(std::lround(layout.top + layout.metrics.height)));
}

void CTranslucentEdit::RestartBlink() {
  m_caretOn = true;
  m_lastInput = GetTickCount64();
  if (CanShowCaret()) SetTimer(kBlinkTimerId, kBlinkIntervalMs);
}

void CTranslucentEdit::OnChar(UINT character, UINT, UINT) {
  // Control codes are the editing shortcuts the keys give; none is text.
  switch (character) {
    case 1: SelectAll(); return;
    case 3: Copy(); return;
    case 22: Paste(); return;
    case 24: Cut(); return;
    case 26:
      if (GetDesktopConventions().textUndo) Undo();
      return;
    default: break;
  }
  if (character < 0x20 || character == 0x7F) return;
  if (!Editable()) return;
  if (character >= 0x80) {
    Refuse(EN_REFUSEDTEXT);
    return;
  }
  const char typed = static_cast<char>(character);
  InsertText(std::string_view(&typed, 1), EditKind::Typing);
}

void CTranslucentEdit::OnKeyDown(UINT virtualKey, UINT repeatCount, UINT flags) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  std::size_t start = 0;
  std::size_t end = 0;
  GetSel(&start, &end);
  // Without Shift, Left and Right first collapse a selection to its edge;
  // with Ctrl they go by words from the caret.
  switch (virtualKey) {
    case VK_LEFT:
      if (control) return MoveCaret(PreviousWordStop(), shift);
      return MoveCaret(!shift && HasSelection() ? start : m_caret > 0 ? m_caret - 1 : 0, shift);
    case VK_RIGHT:
      if (control) return MoveCaret(NextWordStop(), shift);
      return MoveCaret(!shift && HasSelection() ? end : std::min(m_caret + 1, Text().size()), shift);
    case VK_HOME: return MoveCaret(0, shift);
    case VK_END: return MoveCaret(Text().size(), shift);
    case VK_BACK:
      if (!Editable()) return;
      return DeleteTo(control ? PreviousWordStop() : m_caret > 0 ? m_caret - 1 : 0);
    case VK_DELETE:
      if (shift) return Cut();
      if (!Editable()) return;
      return DeleteTo(control ? NextWordStop() : std::min(m_caret + 1, Text().size()));
    case VK_INSERT:
      if (shift) Paste();
      if (control) Copy();
      return;
    default:
      // The Menu key and Shift+F10 ask for the context menu there.
      CTranslucentWnd::OnKeyDown(virtualKey, repeatCount, flags);
      return;
  }
}

void CTranslucentEdit::OnImeComposition(const ImeComposition& composition) {
  if (!m_focused || m_readOnly) return;
  m_composition = composition;
  Changed(nullptr);
}

void CTranslucentEdit::OnSetFocus(CWnd* oldWnd) {
  m_focused = true;
  if (!m_readOnly) CreateSolidCaret(1, static_cast<int>(std::lround(Layout().metrics.height)));
  Changed(nullptr);
  CTranslucentWnd::OnSetFocus(oldWnd);
}

void CTranslucentEdit::OnKillFocus(CWnd* newWnd) {
  m_focused = false;
  m_dragging = false;
  m_typing = false;
  m_composition = {};
  KillTimer(kBlinkTimerId);
  DestroyCaret();
  ScrollToCaret();
  UpdateState();
  CTranslucentWnd::OnKillFocus(newWnd);
}

// The focus stays while another window is active, but the caret hides and
// its blink stops until the window is back.
void CTranslucentEdit::OnActivate(UINT state) {
  CTranslucentWnd::OnActivate(state);
  if (!m_focused) return;
  if (state == WA_INACTIVE) KillTimer(kBlinkTimerId);
  RestartBlink();
  UpdateState();
}

void CTranslucentEdit::OnTimer(UINT_PTR id) {
  if (id != kBlinkTimerId) {
    CTranslucentWnd::OnTimer(id);
    return;
  }
  if (!CanShowCaret()) {
    KillTimer(kBlinkTimerId);
    return;
  }
  if (GetTickCount64() - m_lastInput >= kBlinkTimeoutMs) {
    // Steady from now on: no timer, no recomposition while nothing happens.
    KillTimer(kBlinkTimerId);
    if (m_caretOn) return;
    m_caretOn = true;
  } else {
    m_caretOn = !m_caretOn;
  }
  // Only the caret's bar changed: the dialog need compose and push no more.
  UpdateStateArea(CaretArea());
}

CRect CTranslucentEdit::CaretArea() const {
  // Where Render puts the bar, rounded out to whole pixels, inside the
  // control, which clips it.
  const LineLayout layout = Layout();
  const RectF rect = GetControlRect();
  const float x = std::round(rect.X + layout.originX + layout.metrics.caretStops[layout.caretInShown]);
  const float y = rect.Y + layout.top;
  const CRect bar(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), static_cast<int>(std::ceil(x + 1)),
                  static_cast<int>(std::ceil(y + layout.metrics.height)));
  const CRect control(static_cast<int>(rect.X), static_cast<int>(rect.Y), static_cast<int>(rect.X + rect.Width),
                      static_cast<int>(rect.Y + rect.Height));
  return IntersectRects(bar, control);
}

}  // namespace quellor
