#include "ui/TranslucentEdit.h"

#include <algorithm>
#include <cmath>

namespace quellor {

namespace {

// Room left and right of the line for the caret bar.
constexpr float kPadding = 2;
constexpr ARGB kSelectionColour = 0xFF3D7AD6u;

bool IsControlCharacter(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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
  layout.shown = m_text;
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
  if (!layout.shown.empty()) {
    graphics.DrawString(layout.shown, GetTextAttributes().Font(), PointF{x, y}, GetTextAttributes().Brush());
  }
  if (!m_composition.text.empty()) {
    const float left = x + stops[m_caret];
    const float right = x + stops[m_caret + m_composition.text.size()];
    graphics.FillRectangle(GetTextAttributes().Brush(),
                           RectF{left, std::round(y + layout.metrics.height) - 1, right - left, 1});
  }
  if (IsCaretShown()) {
    graphics.FillRectangle(GetTextAttributes().Brush(),
                           RectF{std::round(x + stops[layout.caretInShown]), y, 1, layout.metrics.height});
  }
  graphics.ResetClip();
}

void CTranslucentEdit::SetText(std::string_view text) {
  m_text = std::string(text);
  m_caret = m_anchor = m_text.size();
  Changed(true);
}

void CTranslucentEdit::GetSel(std::size_t* start, std::size_t* end) const {
  *start = std::min(m_anchor, m_caret);
  *end = std::max(m_anchor, m_caret);
}

void CTranslucentEdit::SetSel(std::size_t anchor, std::size_t caret) {
  m_anchor = std::min(anchor, m_text.size());
  m_caret = std::min(caret, m_text.size());
  Changed(false);
}

std::string CTranslucentEdit::SelectedText() const {
  std::size_t start = 0;
  std::size_t end = 0;
  GetSel(&start, &end);
  return m_text.substr(start, end - start);
}

std::string CTranslucentEdit::CleanPastedText(std::string_view text) {
  std::string joined;
  for (char c : text) {
    if (c != '\r' && c != '\n') joined.push_back(c);
  }
  const auto isSpace = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; };
  std::size_t begin = 0;
  std::size_t end = joined.size();
  while (begin < end && isSpace(joined[begin])) ++begin;
  while (end > begin && isSpace(joined[end - 1])) --end;
  std::string cleaned;
  for (std::size_t i = begin; i < end; ++i) {
    if (!IsControlCharacter(static_cast<unsigned char>(joined[i]))) cleaned.push_back(joined[i]);
  }
  return cleaned;
}

bool CTranslucentEdit::InsertText(std::string_view text) {
  std::size_t start = 0;
  std::size_t end = 0;
  GetSel(&start, &end);
  if (m_text.size() - (end - start) + text.size() > m_limit) {
    Refuse(EN_MAXTEXT);
    return false;
  }
  m_text.replace(start, end - start, text);
  m_caret = m_anchor = start + text.size();
  Changed(true);
  return true;
}

void CTranslucentEdit::DeleteSelection() {
  std::size_t start = 0;
  std::size_t end = 0;
  GetSel(&start, &end);
  m_text.erase(start, end - start);
  m_caret = m_anchor = start;
  Changed(true);
}

void CTranslucentEdit::MoveCaret(std::size_t index, bool extend) {
  m_caret = std::min(index, m_text.size());
  if (!extend) m_anchor = m_caret;
  Changed(false);
  if (extend) OfferPrimarySelection();
}

void CTranslucentEdit::Copy() {
  IClipboardService* clipboard = GetClipboardService();
  if (clipboard != nullptr && HasSelection()) clipboard->SetText(ClipboardSelection::Clipboard, SelectedText());
}

void CTranslucentEdit::Cut() {
  if (!HasSelection()) return;
  Copy();
  DeleteSelection();
}

void CTranslucentEdit::Paste() { PasteFrom(ClipboardSelection::Clipboard); }

void CTranslucentEdit::PasteFrom(ClipboardSelection selection) {
  IClipboardService* clipboard = GetClipboardService();
  if (clipboard == nullptr) return;
  // The text may come later, from the event loop: by then this field may be
  // gone, so it is found again by its window.
  HWND window = m_hWnd;
  clipboard->RequestText(selection, [window](std::optional<std::string> text) {
    auto* self = dynamic_cast<CTranslucentEdit*>(CWnd::FromHandle(window));
    if (self != nullptr && text) self->PasteText(*text);
  });
}

void CTranslucentEdit::PasteText(std::string_view text) {
  const std::string cleaned = CleanPastedText(text);
  if (!IsAscii(cleaned)) {
    Refuse(EN_REFUSEDTEXT);
    return;
  }
  if (!cleaned.empty()) InsertText(cleaned);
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
  for (std::size_t i = 0; i <= m_text.size(); ++i) {
    // Stops of the composition are not places in the text.
    const std::size_t shown = i < m_caret ? i : i + m_composition.text.size();
    const float stop = layout.metrics.caretStops[shown];
    const float bestStop = layout.metrics.caretStops[best < m_caret ? best : best + m_composition.text.size()];
    if (std::abs(stop - x) < std::abs(bestStop - x)) best = i;
  }
  return best;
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
  if (!m_focused) return;
  const LineLayout layout = Layout();
  SetCaretPos(CPoint(static_cast<int>(std::lround(layout.originX + layout.metrics.caretStops[layout.caretInShown])),
                     static_cast<int>(std::lround(layout.top))));
}

void CTranslucentEdit::RestartBlink() {
  m_caretOn = true;
  m_lastInput = GetTickCount64();
  if (m_focused) SetTimer(kBlinkTimerId, kBlinkIntervalMs);
}

void CTranslucentEdit::Changed(bool textChanged) {
  if (textChanged) SetWindowText(m_text);
  ScrollToCaret();
  RestartBlink();
  PlaceSystemCaret();
  if (textChanged) Notify(EN_CHANGE);
  NotifyAccessible(m_hWnd, AccessibleChange::Selection);
  UpdateState();
}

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
  if (index != m_caret) {
    m_caret = index;
    Changed(false);
  }
}

void CTranslucentEdit::OnLButtonUp(UINT, CPoint) {
  if (!m_dragging) return;
  m_dragging = false;
  if (GetCapture() == this) ReleaseCapture();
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

void CTranslucentEdit::OnLButtonDblClk(UINT, CPoint) {
  if (m_focused) SelectAll();
}

void CTranslucentEdit::SelectAll() {
  m_anchor = 0;
  m_caret = m_text.size();
  Changed(false);
  OfferPrimarySelection();
}

void CTranslucentEdit::OnMButtonDown(UINT, CPoint point) {
  IClipboardService* clipboard = GetClipboardService();
  if (clipboard == nullptr || !clipboard->HasPrimarySelection()) return;
  SetFocus();
  if (!m_focused) return;
  // Pasted where the button is, as X11 programs do; the selection there is
  // kept, since it may be what is being pasted.
  m_caret = m_anchor = IndexAt(point);
  Changed(false);
  PasteFrom(ClipboardSelection::Primary);
}

void CTranslucentEdit::OnChar(UINT character, UINT, UINT) {
  // Control codes are the editing shortcuts the keys give; none is text.
  switch (character) {
    case 1: SelectAll(); return;
    case 3: Copy(); return;
    case 22: Paste(); return;
    case 24: Cut(); return;
    default: break;
  }
  if (character < 0x20 || character == 0x7F) return;
  if (character >= 0x80) {
    Refuse(EN_REFUSEDTEXT);
    return;
  }
  const char typed = static_cast<char>(character);
  InsertText(std::string_view(&typed, 1));
}

void CTranslucentEdit::OnKeyDown(UINT virtualKey, UINT, UINT) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  std::size_t start = 0;
  std::size_t end = 0;
  GetSel(&start, &end);
  switch (virtualKey) {
    case VK_LEFT: MoveCaret(!shift && HasSelection() ? start : m_caret > 0 ? m_caret - 1 : 0, shift); return;
    case VK_RIGHT: MoveCaret(!shift && HasSelection() ? end : std::min(m_caret + 1, m_text.size()), shift); return;
    case VK_HOME: MoveCaret(0, shift); return;
    case VK_END: MoveCaret(m_text.size(), shift); return;
    case VK_BACK:
      if (!HasSelection() && m_caret > 0) m_anchor = m_caret - 1;
      if (HasSelection()) DeleteSelection();
      return;
    case VK_DELETE:
      if (shift) {
        Cut();
        return;
      }
      if (!HasSelection() && m_caret < m_text.size()) m_anchor = m_caret + 1;
      if (HasSelection()) DeleteSelection();
      return;
    case VK_INSERT:
      if (shift) Paste();
      if (control) Copy();
      return;
    default: break;
  }
}

void CTranslucentEdit::OnImeComposition(const ImeComposition& composition) {
  if (!m_focused) return;
  m_composition = composition;
  Changed(false);
}

void CTranslucentEdit::OnSetFocus(CWnd* oldWnd) {
  m_focused = true;
  CreateSolidCaret(1, static_cast<int>(std::lround(Layout().metrics.height)));
  Changed(false);
  CTranslucentWnd::OnSetFocus(oldWnd);
}

void CTranslucentEdit::OnKillFocus(CWnd* newWnd) {
  m_focused = false;
  m_dragging = false;
  m_composition = {};
  KillTimer(kBlinkTimerId);
  DestroyCaret();
  ScrollToCaret();
  UpdateState();
  CTranslucentWnd::OnKillFocus(newWnd);
}

void CTranslucentEdit::OnTimer(UINT_PTR id) {
  if (id != kBlinkTimerId) {
    CTranslucentWnd::OnTimer(id);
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
  UpdateState();
}

}  // namespace quellor
