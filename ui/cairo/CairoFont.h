#pragma once

// What a font is to the pango drawing layer; for the files of this folder
// only.
#include "ui/Font.h"

#include <pango/pango.h>

namespace quellor {

struct CFontImpl {
  CFontImpl() : description(pango_font_description_new()) {}
  CFontImpl(const CFontImpl&) = delete;
  CFontImpl& operator=(const CFontImpl&) = delete;
  ~CFontImpl() { pango_font_description_free(description); }

  PangoFontDescription* description;
};

}  // namespace quellor
