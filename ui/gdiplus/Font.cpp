#include "GdiplusFont.h"

#include "WideText.h"
#include "res/Texts.h"

#include <array>

namespace quellor {

namespace {

struct FamilySubstitute {
  std::string_view requested;
  std::string_view list;
};

// GDI+ makes no font of a family it cannot find, and Wine knows the Chinese
// name of Microsoft YaHei only where a replacement names it: each family
// gets the faces to try after it, and every list ends in the generic
// sans-serif family.
constexpr std::array kSubstitutes{
    FamilySubstitute{texts::kFontYaHei, "Microsoft YaHei,SimSun"},
    FamilySubstitute{"Microsoft YaHei", "SimSun"},
    FamilySubstitute{texts::kFontArial, "Liberation Sans"},
};

constexpr std::string_view kGenericSans = "sans-serif";

}  // namespace

std::string CFont::FamilyListFor(std::string_view family) {
  std::string list(family);
  for (const FamilySubstitute& substitute : kSubstitutes) {
    if (substitute.requested == family) list += "," + std::string(substitute.list);
  }
  if (!list.empty()) list += ',';
  return list + std::string(kGenericSans);
}

CFont::CFont(std::string_view family, float emSize, Unit unit, FontStyle)
    : m_family(family), m_emSize(emSize), m_unit(unit), m_impl(std::make_unique<CFontImpl>()) {
  const std::string list = FamilyListFor(family);
  for (std::size_t start = 0; start < list.size();) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    const std::string_view name = std::string_view(list).substr(start, end - start);
    // The generic family is GDI+'s own fallback, not a name it knows.
    if (!name.empty() && name != kGenericSans) m_impl->families.push_back(Utf16ForGdiplus(name));
    start = end + 1;
  }
  m_impl->emSize = emSize;
  m_impl->pixelUnit = unit == UnitPixel;
}

CFont::~CFont() = default;

float CFont::GetPixelSize() const { return m_unit == UnitPoint ? m_emSize * 96.0f / 72.0f : m_emSize; }

std::string CFont::FaceFor(std::string_view) const { return Utf8FromGdiplus(m_impl->Native().FamilyName()); }

}  // namespace quellor
