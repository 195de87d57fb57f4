#pragma once

#include "detect/HardwareSummary.h"
#include "platform/WorkerThread.h"
#include "submit/Settings.h"
#include "ui/AniButton.h"
#include "ui/TranslucentButton.h"
#include "ui/TranslucentDialog.h"

#include <json/value.h>

#include <functional>

namespace quellor {

// What the start command takes from the world, so that tests can stand in
// for it. Empty members mean the real ones.
struct StartCommandContext {
  // The detection run; empty runs RunDetection on this machine. It runs on
  // a worker thread of its own.
  std::function<Json::Value(HardwareSummary&)> runDetection;
  // Ends the process with the code; empty is ExitProcess. A stand-in that
  // returns leaves the start command done with the main window hidden.
  std::function<void(unsigned)> exitProcess;
};

// The main window, on template 129 and background 130: a close button and
// a start button, the detecting animation standing hidden in the start
// button's place, and the site button (1000) disabled and never drawn. Its
// title names the task-bar entry. The start command detects the machine,
// hands the summary lines, the report and the settings to the submit dialog
// and ends the process when that dialog ends. The run takes a worker thread,
// so the animation plays while it lasts; the window takes no input until
// the run's end comes back as a posted message.
class CBgDlg : public CTranslucentDialog {
 public:
  // Posted by the detection's worker thread when the run has returned.
  static constexpr UINT WM_DETECTION_DONE = WM_USER + 1;

  explicit CBgDlg(Settings settings, StartCommandContext context = {});

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The kit's set-up and first composition, then the title; the focus goes
  // to the start button.
  bool OnInitDialog() override;
  void OnInitChildrenWnds() override;
  std::span<const CommandEntry> GetCommandTable() const override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnSiteClicked();
  void OnCloseClicked();
  void OnStartClicked();
  void OnDetectionDone();

  // The summary and the report of the one detection run; MemoryTotal is set
  // by the start command before the run. The worker thread writes both; the
  // window thread reads them once the run's end has come.
  HardwareSummary m_summary;
  Json::Value m_report;
  bool m_detecting = false;
  CTranslucentButton m_btnSite;
  CTranslucentButton m_btnClose;
  CAniButton m_btnDetecting;
  CTranslucentButton m_btnStart;
  Settings m_settings;
  StartCommandContext m_context;
  // Last, so that it is destroyed first: a run still going is waited for
  // before what it writes goes.
  CWorkerThread m_detection;
};

}  // namespace quellor
