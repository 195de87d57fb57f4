#pragma once

#include "ui/Font.h"
#include "ui/SolidBrush.h"
#include "ui/StringFormat.h"

#include <memory>
#include <string_view>

namespace quellor {

// The font, text brush and format a kit control draws its text with. Every
// control starts from the same defaults: "Arial" 12 points, opaque black,
// centred both ways (the text control simply never uses the format).
class CTextAttributes {
 public:
  CTextAttributes();

  // A new regular font of that family, size and unit replaces the old one.
  void SetFont(std::string_view family, float emSize, Unit unit);
  void SetTextColor(ARGB color) { m_brush.SetColor(color); }

  const CFont& Font() const { return *m_font; }
  const CSolidBrush& Brush() const { return m_brush; }
  const CStringFormat& Format() const { return m_format; }

 private:
  std::unique_ptr<CFont> m_font;
  CSolidBrush m_brush{0xFF000000u};
  CStringFormat m_format;
};

}  // namespace quellor
