#pragma once

#include "ui/AniButton.h"
#include "ui/TranslucentButton.h"
#include "ui/TranslucentDialog.h"
#include "ui/TranslucentEdit.h"
#include "ui/TranslucentText.h"

#include <map>
#include <string>

namespace quellor::gallery {

// How the gallery asks a button to look.
enum class ButtonState { Normal, Hover, Pressed, Disabled };

// What the gallery shows beyond each window's own set-up.
struct GalleryOptions {
  // Button states by the gallery's button names ("close", "start", ...);
  // the entry "all" applies to every button without its own entry.
  std::map<std::string, ButtonState> states;
  bool busy = false;        // submit dialog: the busy button in the submit button's place
  bool animating = false;   // main window: the animation in the start button's place
  int frame = 0;            // animation frame shown (0 to 2)
  bool prompts = true;      // submit dialog: both red prompts shown
  std::string focus;        // submit dialog: "phone" or "email" shows the caret mark there
  std::string phone = "13812345678";
  std::string email = "player@example.com";
};

// A window of the program as the gallery shows it: the set-up of the real
// window, then the looks the options ask for. Escape or a button command
// ends it; the gallery's timer 99 ends the run.
class CGalleryDialog : public CTranslucentDialog {
 public:
  CGalleryDialog(int templateId, unsigned backgroundId, const GalleryOptions& options)
      : CTranslucentDialog(templateId, backgroundId), m_options(options) {}

  static constexpr UINT_PTR kCloseTimer = 99;
  bool TimedOut() const { return m_timedOut; }

 protected:
  bool OnInitDialog() override;
  // Applies the requested state to one named button.
  void ApplyState(const char* name, CTranslucentButton& button);
  // Returns true when it placed the focus itself.
  virtual bool ApplyOptions() { return false; }
  void OnTimer(UINT_PTR id) override;

  const GalleryOptions& m_options;

 private:
  bool m_timedOut = false;
};

// Main window: template 129, background 130.
class CMainLook : public CGalleryDialog {
 public:
  explicit CMainLook(const GalleryOptions& options) : CGalleryDialog(129, 130, options) {}

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitChildrenWnds() override;
  bool ApplyOptions() override;

 private:
  CTranslucentButton m_btnSite;
  CTranslucentButton m_btnClose;
  CAniButton m_btnAnimation;
  CTranslucentButton m_btnStart;
};

// Submit dialog: template 160, background 162.
class CSubmitLook : public CGalleryDialog {
 public:
  explicit CSubmitLook(const GalleryOptions& options) : CGalleryDialog(160, 162, options) {}

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitChildrenWnds() override;
  bool ApplyOptions() override;
  // Enter and Escape reach no field and end nothing, as in the real dialog.
  bool PreTranslateMessage(MSG* pMsg) override;

 private:
  CTranslucentText m_textCpu, m_textGpu, m_textMemory, m_textOs;
  CTranslucentEdit m_editPhone;
  CTranslucentButton m_btnSubmit, m_btnClose, m_btnSubmitting;
  CTranslucentText m_textPhoneTip;
  CTranslucentEdit m_editEmail;
  CTranslucentText m_textEmailTip;
};

// Success dialog: template 170, background 166.
class CSuccessLook : public CGalleryDialog {
 public:
  explicit CSuccessLook(const GalleryOptions& options) : CGalleryDialog(170, 166, options) {}

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitChildrenWnds() override;
  bool ApplyOptions() override;

 private:
  CTranslucentButton m_btnOk, m_btnLink;
};

// Failure dialog: template 184, background 177.
class CFailureLook : public CGalleryDialog {
 public:
  explicit CFailureLook(const GalleryOptions& options) : CGalleryDialog(184, 177, options) {}

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnInitChildrenWnds() override;
  bool ApplyOptions() override;

 private:
  CTranslucentButton m_btnAgain, m_btnGiveUp;
};

}  // namespace quellor::gallery
