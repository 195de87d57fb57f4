#pragma once

#include "submit/Settings.h"
#include "ui/TranslucentButton.h"
#include "ui/TranslucentDialog.h"
#include "ui/TranslucentEdit.h"
#include "ui/TranslucentText.h"

#include <json/value.h>

#include <string>

namespace quellor {

// The submit dialog, on template 160 and background 162: the four summary
// lines of the detected hardware, the phone and e-mail fields with their red
// prompts (hidden until validation asks for them), the submit button with
// the busy button hidden in its place, and a close button. The template's
// browser control (1005) has no object of this dialog bound to it here.
class CSubmitDialog : public CTranslucentDialog {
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
  // Enter and Escape are dropped for the dialog and all its controls: they
  // reach no field, press no button and end nothing.
  bool PreTranslateMessage(MSG* pMsg) override;
  // In drawing order: submit, busy (hidden), close, the four lines, phone
  // prompt (hidden), phone, e-mail, e-mail prompt (hidden).
  void OnInitChildrenWnds() override;

 private:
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
};

}  // namespace quellor
