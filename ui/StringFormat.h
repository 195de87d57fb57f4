#pragma once

#include "ui/DrawingTypes.h"

namespace quellor {

// How text sits in its layout rectangle: horizontal alignment and line
// (vertical) alignment. A new format is near (left, top) both ways.
class CStringFormat {
 public:
  void SetAlignment(StringAlignment alignment) { m_alignment = alignment; }
  void SetLineAlignment(StringAlignment alignment) { m_lineAlignment = alignment; }
  StringAlignment GetAlignment() const { return m_alignment; }
  StringAlignment GetLineAlignment() const { return m_lineAlignment; }

 private:
  StringAlignment m_alignment = StringAlignmentNear;
  StringAlignment m_lineAlignment = StringAlignmentNear;
};

}  // namespace quellor
