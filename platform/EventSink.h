#pragma once

#include <string>

namespace quellor {

class CDialog;

// Events that embedded controls raise on their dialog, numbered by dispatch
// id as each control numbers its own (FireEvent, platform/Dialog.h).
using DISPID = int;

// One row of a dialog's event sink table: a control id, the event's dispatch
// id and a handler taking the event's URL (8-bit text).
using UrlEventHandler = void (CDialog::*)(const std::string& url);
struct EventSinkEntry {
  int id;
  DISPID dispid;
  UrlEventHandler handler;
};

// A row for a handler of a class derived from CDialog.
template <class TDialog>
EventSinkEntry OnEvent(int id, DISPID dispid, void (TDialog::*handler)(const std::string& url)) {
  return EventSinkEntry{id, dispid, static_cast<UrlEventHandler>(handler)};
}

}  // namespace quellor
