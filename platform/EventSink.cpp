#include "platform/EventSink.h"

#include "platform/Dialog.h"

namespace quellor {

bool FireEvent(CWnd& control, DISPID dispid, const std::string& url) {
  auto* dialog = dynamic_cast<CDialog*>(control.GetParent());
  if (dialog == nullptr) return false;
  const int id = control.GetDlgCtrlID();
  for (const EventSinkEntry& entry : dialog->GetEventSinkTable()) {
    if (entry.id == id && entry.dispid == dispid && entry.handler != nullptr) {
      (dialog->*entry.handler)(url);
      return true;
    }
  }
  return false;
}

}  // namespace quellor
