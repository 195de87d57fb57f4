// Launch to first frame of the main window: the real CBgDlg with its skin,
// linked with the libraries the program links (the submit dialog's among
// them; its browser engine is a helper process that starts only with that
// dialog). The program ends as soon as the window's first frame has been
// drawn.
#include "app/BgDlg.h"
#include "platform/WinApp.h"

namespace quellor {

namespace {

constexpr UINT_PTR kFirstFrameTimer = 4242;

class CMainWindowProbe : public CBgDlg {
 public:
  // The settings matter only once the start command runs.
  CMainWindowProbe() : CBgDlg(Settings{}) {}

 protected:
  bool OnInitDialog() override {
    CBgDlg::OnInitDialog();
    SetTimer(kFirstFrameTimer, 1);
    return true;
  }
  void OnTimer(UINT_PTR id) override {
    if (id != kFirstFrameTimer) {
      CBgDlg::OnTimer(id);
    } else if (GetPresentedFrameCount() > 0) {
      EndDialog(IDOK);
    }
  }
};

class CProbeApp : public CWinApp {
 public:
  bool InitInstance() override {
    CMainWindowProbe dialog;
    return dialog.DoModal() == IDOK && false;
  }
};

CProbeApp theApp;

}  // namespace

}  // namespace quellor
