#pragma once

#include "platform/Geometry.h"

namespace quellor {

class CTranslucentWnd;

// The one-way channel from a kit control back to its dialog: a control whose
// look changed asks for a new composition of the whole window.
struct IRenderListener {
  virtual ~IRenderListener() = default;
  virtual void OnRenderEvent(CTranslucentWnd* pWnd) = 0;
  // Only `area` of the control's look changed (the dialog's client
  // coordinates, logical pixels): a caret that blinks. A listener that
  // cannot compose a part composes everything.
  virtual void OnRenderAreaEvent(CTranslucentWnd* pWnd, const CRect& /*area*/) { OnRenderEvent(pWnd); }
};

}  // namespace quellor
