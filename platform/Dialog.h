#pragma once

#include "platform/DialogTemplate.h"
#include "platform/EventSink.h"
#include "platform/Wnd.h"

#include <span>
#include <string>
#include <string_view>

namespace quellor {

class CDialog;

// Passed to DoDataExchange: which dialog, and the direction of the exchange.
class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, bool saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

  CDialog* m_pDlgWnd;
  bool m_bSaveAndValidate;
};

// Binds `control` to the dialog's template control `id`: the control object
// takes over the window's messages and its PreSubclassWindow runs. An id the
// template lacks leaves the control unbound.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

// Makes a control class of the program's own known by name, so that dialog
// templates may hold controls of it (DialogItemKind::Control). Such a
// control is a generic window until an object is bound to it. Registering
// a name again changes nothing; an empty name is refused.
bool RegisterControlClass(std::string_view name);
bool IsControlClassRegistered(std::string_view name);

// Raises an event of `control` on the dialog that holds it: the first row of
// that dialog's event sink table with the control's id and `dispid` gets the
// URL. Returns whether a row took it.
bool FireEvent(CWnd& control, DISPID dispid, const std::string& url);

// One row of a dialog's command table: a control id, a notification code
// and a handler taking no arguments.
using CommandHandler = void (CDialog::*)();
struct CommandEntry {
  int id;
  UINT code;
  CommandHandler handler;
};

// A BN_CLICKED row for a handler of a class derived from CDialog.
template <class TDialog>
CommandEntry OnClicked(int id, void (TDialog::*handler)()) {
  return CommandEntry{id, BN_CLICKED, static_cast<CommandHandler>(handler)};
}

// A dialog built from a template. It runs modally with DoModal, which owns
// a nested loop; EndDialog quits that loop with the code DoModal returns.
// The dialog manager lives in PreTranslateMessage: Enter gives the focused
// push button's command or the default button's (IDOK where there is none),
// Escape gives IDCANCEL, Tab and Shift+Tab move the focus among the visible,
// enabled WS_TABSTOP controls (and turn the window's focus cues on).
// A dialog without a parent window belongs to the window it is opened from:
// it is centred on that window and, while that window is shown, kept above
// it.
class CDialog : public CWnd {
 public:
  // The dialog is created from `dialogTemplate`, which must outlive it; a
  // null template makes a dialog that cannot be created.
  explicit CDialog(const DialogTemplate* dialogTemplate, CWnd* parent = nullptr);
  ~CDialog() override;

  // Creates the dialog, runs it until EndDialog, destroys its window and
  // returns the EndDialog code; -1 when it cannot be created. Other dialogs
  // are disabled meanwhile; their timers keep running.
  virtual int DoModal();
  // Creates the dialog without a loop of its own (tests drive it directly).
  bool Create();
  void EndDialog(int result);
  bool IsEnded() const { return m_ended; }

  bool UpdateData(bool saveAndValidate = true);
  bool PreTranslateMessage(MSG* pMsg) override;

  // The next or previous visible, enabled WS_TABSTOP control after `from`.
  CWnd* GetNextDlgTabItem(CWnd* from, bool previous = false) const;
  int GetDefaultButtonId() const;

 protected:
  virtual bool OnInitDialog();
  virtual void DoDataExchange(CDataExchange*) {}
  virtual void OnOK();
  virtual void OnCancel();
  // The dialog's command table. A derived class returns its own rows (a
  // static array); the first row whose id and code match is called.
  virtual std::span<const CommandEntry> GetCommandTable() const { return {}; }
  // The dialog's event sink table: events of its embedded controls (see
  // FireEvent), in the same way.
  virtual std::span<const EventSinkEntry> GetEventSinkTable() const { return {}; }

  // Table rows first, then IDOK to OnOK and IDCANCEL to OnCancel.
  bool OnCommand(int id, UINT code) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend bool FireEvent(CWnd& control, DISPID dispid, const std::string& url);

  bool CreateWindows();
  bool IsDialogMessage(MSG* pMsg);
  // The tab stop GetNextDlgTabItem gives, by window (a control without an
  // object too).
  HWND NextTabStop(HWND from, bool previous) const;
  void SetInitialFocus();

  const DialogTemplate* m_template = nullptr;
  CWnd* m_parent = nullptr;
  bool m_ended = false;
  int m_result = -1;
};

}  // namespace quellor
