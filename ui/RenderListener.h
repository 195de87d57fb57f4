#pragma once

namespace quellor {

class CTranslucentWnd;

// The one-way channel from a kit control back to its dialog: a control whose
// look changed asks for a new composition of the whole window.
struct IRenderListener {
  virtual ~IRenderListener() = default;
  virtual void OnRenderEvent(CTranslucentWnd* pWnd) = 0;
};

}  // namespace quellor
