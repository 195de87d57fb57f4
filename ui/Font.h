#pragma once

#include "ui/DrawingTypes.h"

#include <memory>
#include <string>
#include <string_view>

namespace quellor {

struct CFontImpl;

// A font by family, em size and unit, always in regular style. Families
// that this desktop lacks resolve through an explicit fallback list:
// "微软雅黑" to a Simplified Chinese sans-serif (WenQuanYi Micro Hei, then
// Noto Sans CJK SC), "Arial" to its metric twin Liberation Sans; every list
// ends in the generic sans-serif family.
class CFont {
 public:
  CFont(std::string_view family, float emSize, Unit unit = UnitPoint, FontStyle style = FontStyleRegular);
  ~CFont();
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  const std::string& GetFamily() const { return m_family; }
  float GetSize() const { return m_emSize; }
  Unit GetUnit() const { return m_unit; }
  // The em size in pixels of a 96 dots-per-inch surface: points are 1/72 inch.
  float GetPixelSize() const;
  // The drawing layer's own description of the font (its files only).
  const CFontImpl* Impl() const { return m_impl.get(); }

  // The comma-separated family list a requested family resolves to.
  static std::string FamilyListFor(std::string_view family);
  // The face fontconfig picks for the first character of `text` with this
  // font (for diagnostics and tests).
  std::string FaceFor(std::string_view text) const;

 private:
  std::string m_family;
  float m_emSize;
  Unit m_unit;
  std::unique_ptr<CFontImpl> m_impl;
};

}  // namespace quellor
