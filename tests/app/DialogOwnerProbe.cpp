// The program's submit dialog on a real display, with the success dialog
// opened over it by a key (F2) instead of an accepted submission, for
// dialog_owner_x11_test.sh to look at with a window manager. Prints
// "success ended N" when the success dialog ends, and ends with the submit
// dialog: status 0.
#include "platform/gtk/GtkBackend.h"
#include "submit/SubmitDialog.h"
#include "submit/SubmitOKDialog.h"

#include <cstdio>

namespace quellor {
namespace {

// F2 is the second function key after VK_F1.
class CProbeSubmitDialog : public CSubmitDialog {
 protected:
  bool PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_F1 + 1) return CSubmitDialog::PreTranslateMessage(pMsg);
    CSubmitOKDialog success;
    success.m_strSiteRoot = m_settings.siteRoot;
    std::printf("success ended %d\n", success.DoModal());
    std::fflush(stdout);
    EndDialog(0);
    return true;
  }
};

}  // namespace
}  // namespace quellor

int main(int argc, char** argv) {
  using namespace quellor;
  if (!UseGtkBackend(&argc, &argv)) return 1;
  CProbeSubmitDialog submit;
  submit.m_strCpu = "Intel(R) Core(TM) i5-8400 CPU @ 2.80GHz";
  submit.m_strMemory = "8G";
  submit.m_settings = Settings{"http://127.0.0.1:9/", "0123456789abcdefABCDEF0123456789"};
  return submit.DoModal() == 0 ? 0 : 1;
}
