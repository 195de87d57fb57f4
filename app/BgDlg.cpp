#include "app/BgDlg.h"

#include "detect/Detection.h"
#include "platform/WinApp.h"
#include "res/ResourceIds.h"
#include "res/Texts.h"
#include "submit/OpenSiteRoot.h"
#include "submit/SubmitDialog.h"

#include <utility>

namespace quellor {

namespace {

constexpr std::array<unsigned, kButtonImageSlots> kCloseImages{IDB_CLOSE_NORMAL, 0, IDB_CLOSE_HOVER, IDB_CLOSE_HOVER,
                                                               0};
constexpr std::array<unsigned, CAniButton::kFrameCount> kDetectingFrames{IDB_DETECTING_1, IDB_DETECTING_2,
                                                                         IDB_DETECTING_3};
constexpr std::array<unsigned, kButtonImageSlots> kStartImages{IDB_START_NORMAL, 0, IDB_START_HOVER, IDB_START_HOVER,
                                                               0};

// Client pixels of the controls' top-left corners; the animation and the
// start button share theirs.
constexpr CPoint kClosePosition{640, 26};
constexpr CPoint kStartPosition{447, 305};

}  // namespace

CBgDlg::CBgDlg(Settings settings, StartCommandContext context)
    : CTranslucentDialog(IDD_BG_DIALOG, IDB_MAIN_BACKGROUND),
      m_settings(std::move(settings)),
      m_context(std::move(context)) {}

void CBgDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_SITE, m_btnSite);
  DDX_Control(pDX, IDC_CLOSE, m_btnClose);
  DDX_Control(pDX, IDC_DETECTING, m_btnDetecting);
  DDX_Control(pDX, IDC_START, m_btnStart);
}

bool CBgDlg::OnInitDialog() {
  CTranslucentDialog::OnInitDialog();
  SetWindowText(texts::kWindowTitle);
  // The start button takes the first keys: Enter and Space start the run
  // instead of reaching the close button, the first stop of the tab order.
  m_btnStart.SetFocus();
  return false;
}

void CBgDlg::OnInitChildrenWnds() {
  // Never drawn and never clicked: no images, not registered.
  SetAccessibleDescription(texts::kMainWindowDescription);
  m_btnSite.EnableWindow(false);
  m_btnSite.SetAccessibleRole(AccessibleRole::None);

  m_btnClose.LoadImageList(kCloseImages);
  m_btnClose.SetAccessibleName(texts::kCloseCaption);
  m_btnClose.SetWindowPos(nullptr, kClosePosition.x, kClosePosition.y, -1, -1, SWP_SHOWWINDOW);
  RegisterButton(&m_btnClose);

  // Hidden through the kit, so that no composition draws it until the start
  // command shows it.
  m_btnDetecting.LoadImageList(kDetectingFrames);
  m_btnDetecting.SetWindowPos(nullptr, kStartPosition.x, kStartPosition.y, -1, -1, SWP_HIDEWINDOW);
  m_btnDetecting.ShowWindow(SW_HIDE);
  m_btnDetecting.SizeToContent();
  m_btnDetecting.SetWindowText("");
  m_btnDetecting.SetAccessibleRole(AccessibleRole::Animation);
  m_btnDetecting.SetAccessibleName(texts::kDetectingCaption);
  RegisterTranslucentWnd(&m_btnDetecting);

  m_btnStart.LoadImageList(kStartImages);
  m_btnStart.SetAccessibleName(texts::kStartCaption);
  m_btnStart.SetWindowPos(nullptr, kStartPosition.x, kStartPosition.y, -1, -1, SWP_SHOWWINDOW);
  RegisterButton(&m_btnStart);
}

std::span<const CommandEntry> CBgDlg::GetCommandTable() const {
  static const CommandEntry kCommands[] = {
      OnClicked(IDC_SITE, &CBgDlg::OnSiteClicked),
      OnClicked(IDC_CLOSE, &CBgDlg::OnCloseClicked),
      OnClicked(IDC_START, &CBgDlg::OnStartClicked),
  };
  return kCommands;
}

// The site button is disabled and never drawn, so no click reaches this;
// its command is bound all the same.
void CBgDlg::OnSiteClicked() { OpenSiteRoot(m_settings.siteRoot); }

// Ends the modal loop with IDCANCEL; the application object then ends the
// process through its ExitInstance.
void CBgDlg::OnCloseClicked() { OnCancel(); }

LRESULT CBgDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DETECTION_DONE) {
    OnDetectionDone();
    return 0;
  }
  // The disabled window already takes no pointer or key input; a close
  // asked by the desktop (or any command) waits for the run as well.
  if (m_detecting && (message == WM_CLOSE || message == WM_COMMAND)) return 0;
  return CTranslucentDialog::WindowProc(message, wParam, lParam);
}

void CBgDlg::OnStartClicked() {
  if (m_detecting) return;
  // Showing or hiding a kit control recomposes and presents at once, so the
  // animation is on the screen at once; its timer keeps it playing while the
  // run lasts.
  m_btnStart.ShowWindow(SW_HIDE);
  m_btnDetecting.ShowWindow(SW_SHOW);
  EnableWindow(false);

  m_summary.MemoryTotal = 0;
  // The failure form, should the run end without a report.
  m_report = Json::Value("");
  m_detecting = true;
  m_detection.Start(m_hWnd, WM_DETECTION_DONE, [this] {
    m_report = m_context.runDetection ? m_context.runDetection(m_summary) : RunDetection(m_summary);
  });
}

void CBgDlg::OnDetectionDone() {
  if (!m_detecting) return;
  m_detecting = false;
  m_detection.Join();
  EnableWindow(true);
  m_summary.MemoryText = FormatMemoryText(m_summary.MemoryTotal);

  m_btnStart.ShowWindow(SW_SHOW);
  m_btnDetecting.ShowWindow(SW_HIDE);
  // Hidden for good: the only way on from here is the end of the process.
  // It stays on the screen until the submit dialog's first frame is there,
  // so that the screen never shows neither window; the dialog is a window
  // of its own all the same (the program's one task-bar entry).
  HideOnceReplaced();

  // A failed run (the report is the JSON string "") still goes on to the
  // submit dialog, with empty name lines and "0M".
  CSubmitDialog submit;
  submit.m_strCpu = m_summary.CpuName;
  submit.m_strGpu = m_summary.GpuName;
  submit.m_strMemory = m_summary.MemoryText;
  submit.m_strOs = m_summary.OsName;
  submit.m_report = m_report;
  submit.m_settings = m_settings;
  submit.DoModal();

  // Whatever the dialog returned: no destructor and no ExitInstance runs.
  if (m_context.exitProcess) {
    m_context.exitProcess(0);
  } else {
    ExitProcess(0);
  }
}

}  // namespace quellor
