#pragma once

#include <string>

namespace quellor {

class CDialog;
class CWnd;

// Events that embedded controls raise on their dialog, numbered by dispatch
// id as the WebBrowser control numbers them.
using DISPID = int;
inline constexpr DISPID DISPID_BEFORENAVIGATE2 = 250;
// The page could not be reached at all (no HTTP answer); the URL is the
// navigation's.
inline constexpr DISPID DISPID_NAVIGATEERROR = 271;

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

// Raises an event of `control` on the dialog that holds it: the first row of
// that dialog's event sink table with the control's id and `dispid` gets the
// URL. Returns whether a row took it.
bool FireEvent(CWnd& control, DISPID dispid, const std::string& url);

}  // namespace quellor
