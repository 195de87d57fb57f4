// What assistive technology reads of the kit's edit and what it may do to
// it. The field's text is ASCII, so its characters are its bytes.
#include "ui/TranslucentEdit.h"

#include <algorithm>

namespace quellor {

void CTranslucentEdit::DescribeAccessible(AccessibleDescription& description) const {
  CTranslucentWnd::DescribeAccessible(description);
  description.value = GetText();
  description.caret = m_caret;
  GetSel(&description.selectionStart, &description.selectionEnd);
  // While a request is out the text is what was sent: it may be read and
  // selected, not changed.
  if (m_readOnly) description.editable = false;
}

bool CTranslucentEdit::SelectAccessibleText(std::size_t anchor, std::size_t caret) {
  SetSel(anchor, caret);
  return true;
}

// As a paste over the characters from `start` to `end`: the same cleaning,
// limit and refusals. A refused text leaves the field as it was, its
// selection included.
bool CTranslucentEdit::ReplaceAccessibleText(std::size_t start, std::size_t end, std::string_view text) {
  const std::size_t anchor = m_anchor;
  const std::size_t caret = m_caret;
  const std::string before(Text());
  m_anchor = std::min(start, before.size());
  m_caret = std::clamp(end, m_anchor, before.size());
  if (text.empty()) {
    if (HasSelection()) {
      DeleteSelection();
    } else {
      m_anchor = anchor;
      m_caret = caret;
    }
    return true;
  }
  const std::size_t selectedStart = m_anchor;
  const std::size_t selectedEnd = m_caret;
  PasteText(text);
  // A paste that is taken leaves no selection; one that is refused changes
  // nothing.
  const bool taken = Text() != before || m_anchor != selectedStart || m_caret != selectedEnd;
  if (!taken) SetSel(anchor, caret);
  return taken;
}

}  // namespace quellor
