#include "ui/TextAttributes.h"

#include "res/Texts.h"

namespace quellor {

CTextAttributes::CTextAttributes() : m_font(std::make_unique<CFont>(texts::kFontArial, 12.0f, UnitPoint)) {
  m_format.SetAlignment(StringAlignmentCenter);
  m_format.SetLineAlignment(StringAlignmentCenter);
}

void CTextAttributes::SetFont(std::string_view family, float emSize, Unit unit) {
  m_font = std::make_unique<CFont>(family, emSize, unit);
}

}  // namespace quellor
