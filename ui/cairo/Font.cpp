#include "CairoFont.h"

#include "res/Texts.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace quellor {

namespace {

struct FamilySubstitute {
  std::string_view requested;
  std::string_view list;
};

// fontconfig alone maps "微软雅黑" to a Latin face, whose Han glyphs then come
// from whatever font happens to cover them; name the Simplified Chinese
// faces Debian ships instead.
constexpr std::array kSubstitutes{
    FamilySubstitute{texts::kFontYaHei, "WenQuanYi Micro Hei,Noto Sans CJK SC"},
    FamilySubstitute{"Microsoft YaHei", "WenQuanYi Micro Hei,Noto Sans CJK SC"},
    FamilySubstitute{texts::kFontArial, "Liberation Sans,Arial"},
};

}  // namespace

std::string CFont::FamilyListFor(std::string_view family) {
  std::string list;
  for (const FamilySubstitute& substitute : kSubstitutes) {
    if (substitute.requested == family) list = std::string(substitute.list);
  }
  if (list.empty() && !family.empty()) list = std::string(family);
  if (!list.empty()) list += ',';
  return list + "sans-serif";
}

CFont::CFont(std::string_view family, float emSize, Unit unit, FontStyle)
    : m_family(family), m_emSize(emSize), m_unit(unit), m_impl(std::make_unique<CFontImpl>()) {
  PangoFontDescription* description = m_impl->description;
  pango_font_description_set_family(description, FamilyListFor(family).c_str());
  pango_font_description_set_style(description, PANGO_STYLE_NORMAL);
  pango_font_description_set_weight(description, PANGO_WEIGHT_NORMAL);
  const float pixels = GetPixelSize();
  pango_font_description_set_absolute_size(description,
                                           std::max(1.0, std::round(static_cast<double>(pixels) * PANGO_SCALE)));
}

CFont::~CFont() = default;

float CFont::GetPixelSize() const { return m_unit == UnitPoint ? m_emSize * 96.0f / 72.0f : m_emSize; }

std::string CFont::FaceFor(std::string_view text) const {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_context_set_language(pango_layout_get_context(layout), pango_language_from_string("zh-cn"));
  pango_layout_context_changed(layout);
  pango_layout_set_font_description(layout, m_impl->description);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  std::string face;
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (line != nullptr && line->runs != nullptr) {
    auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    PangoFontDescription* used = pango_font_describe(run->item->analysis.font);
    if (const char* name = pango_font_description_get_family(used)) face = name;
    pango_font_description_free(used);
  }
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return face;
}

}  // namespace quellor
