#pragma once

// What a font is to the GDI+ drawing layer; for the files of this folder
// only.
#include "GdiplusNative.h"
#include "ui/Font.h"

#include <memory>
#include <string>
#include <vector>

namespace quellor {

struct CFontImpl {
  std::vector<std::wstring> families;  // the fallback list, generic sans-serif aside
  float emSize = 0;
  bool pixelUnit = false;
  // Made on first use: every kit control owns a font, and a window that
  // draws no text (the main window) need not start GDI+ for them.
  mutable std::unique_ptr<CFontNative> native;

  const CFontNative& Native() const {
    if (native == nullptr) native = std::make_unique<CFontNative>(families, emSize, pixelUnit);
    return *native;
  }
};

}  // namespace quellor
