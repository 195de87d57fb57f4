#pragma once

#include "submit/Settings.h"
#include "submit/SubmissionOutcome.h"
#include "submit/browser/Explorer2.h"
#include "ui/TranslucentButton.h"
#include "ui/TranslucentDialog.h"
#include "ui/TranslucentEdit.h"
#include "ui/TranslucentText.h"

#include <json/value.h>

#include <optional>
#include <string>

namespace quellor {

// The submit dialog, on template 160 and background 162: the four summary
// lines of the detected hardware, the phone and e-mail fields with their red
// prompts (hidden until validation asks for them), the submit button with
// the busy button hidden in its place, and a close button. The template's
// browser control (1005) sends the request and reports where the server
// sends it on; binding it starts the browser engine, so the engine's
// start-up overlaps the player's typing.
//
// A press of the submit button that passes validation sends the signed
// request and waits, the two fields read-only from then on (a retry sends
// the identical request, so the fields keep showing what it holds); the
// outcome (success dialog, or after 80 seconds or a request that got no
// answer the failure dialog with its retry of the identical URL) is
// SubmissionOutcome's, acting through the browser, timer 1 and the result
// dialogs here. The dialog ends with 0 by its own code: the close button
// (in every state), success, giving up.
class CSubmitDialog : public CTranslucentDialog, private ISubmissionOperations {
 public:
  CSubmitDialog();

  // The summary lines (processor, video adapter, memory, operating system)
  // and the dialog's copy of the hardware report; the main window sets them
  // between construction and DoModal.
  std::string m_strCpu;
  std::string m_strGpu;
  std::string m_strMemory;
  std::string m_strOs;
  Json::Value m_report;
  // The site root and signing secret the request is built and judged with;
  // the main window hands them on with the lines and the report.
  Settings m_settings;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Enter and Escape never reach a field and never end the dialog. Enter in
  // a field or on the submit button gives the submit command while the
  // submit button is shown; Escape does nothing.
  bool PreTranslateMessage(MSG* pMsg) override;
  // The outcome is set up with the success page below the site root, then
  // the kit's set-up follows.
  bool OnInitDialog() override;
  // In drawing order: submit, busy (hidden), close, the four lines, phone
  // prompt (hidden), phone, e-mail, e-mail prompt (hidden).
  void OnInitChildrenWnds() override;
  std::span<const CommandEntry> GetCommandTable() const override;
  std::span<const EventSinkEntry> GetEventSinkTable() const override;
  // Timer 1 is the submission's time-out, timer 2 the busy button's beat;
  // other ids are ignored.
  void OnTimer(UINT_PTR id) override;
  // A field's refusal shows in its prompt at once; the field's next change
  // takes that prompt away again.
  bool OnCommand(int id, UINT code) override;

 private:
  void OnCloseClicked();
  // Validates both fields, bringing both prompts up to date; when both pass,
  // shows the busy button in the submit button's place and sends the
  // request.
  void OnSubmitClicked();
  // BeforeNavigate2 of the browser control, for every navigation it starts.
  void OnBeforeNavigate2(const std::string& url);
  // Shows or hides a prompt with its text, recomposing when only the text
  // of a shown prompt changes.
  static void ShowPrompt(CTranslucentText& tip, const char* text, bool show);
  // NavigateError of the browser control: the request got no answer.
  void OnNavigateError(const std::string& url);
  // The busy button's first or second image.
  void ShowBusyBeat(bool second);

  // What the outcome acts through.
  void Navigate(const std::string& url) override;
  void StartTimer() override;
  void StopTimer() override;
  int RunResultDialog(ResultDialog dialog) override;
  void EndResultDialog() override;
  void EndSubmitDialog() override;

  CExplorer2 m_browser;
  CTranslucentText m_textCpu;
  CTranslucentText m_textGpu;
  CTranslucentText m_textMemory;
  CTranslucentText m_textOs;
  CTranslucentEdit m_editPhone;
  CTranslucentButton m_btnSubmit;
  CTranslucentButton m_btnClose;
  CTranslucentButton m_btnSubmitting;
  CTranslucentText m_textPhoneTip;
  CTranslucentEdit m_editEmail;
  CTranslucentText m_textEmailTip;
  // Keeps the request URL (its m_strUrl) once it is built, so that a retry
  // sends it unchanged.
  std::optional<SubmissionOutcome> m_outcome;
  // The result dialog RunResultDialog is running, while it runs.
  CDialog* m_resultDialog = nullptr;
};

}  // namespace quellor
