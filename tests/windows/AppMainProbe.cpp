// A program on the framework's Windows entry (quellor_platform_main), run
// by AppMainTest: it shows a modal dialog that a timer ends, then leaves
// the way its arguments say.
//   return CODE   InitInstance returns false, ExitInstance gives CODE
//   exit CODE     the process ends with CODE from inside the modal loop
// Exit codes 90 and up report what went wrong instead.
#include "ProcessProbeNative.h"
#include "platform/Dialog.h"
#include "platform/WinApp.h"
#include "platform/entry/win32/AppStartNative.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace quellor;

constexpr int kNotSingleThreadedApartment = 90;
constexpr int kModalLoopFailed = 91;
constexpr int kBadArguments = 92;

const DialogTemplate kProbeTemplate{7002, 80, 40, WS_POPUP, "Entry probe", "SimSun", 9, {}};

class CTimedDialog : public CDialog {
 public:
  CTimedDialog(bool exitInside, int code) : CDialog(&kProbeTemplate), m_exitInside(exitInside), m_code(code) {}

 protected:
  bool OnInitDialog() override {
    SetTimer(1, 30);
    return CDialog::OnInitDialog();
  }
  void OnTimer(UINT_PTR) override {
    KillTimer(1);
    if (m_exitInside) ExitProcess(static_cast<unsigned>(m_code));
    EndDialog(IDOK);
  }

 private:
  bool m_exitInside;
  int m_code;
};

class CProbeApp : public CWinApp {
 public:
  bool InitInstance() override {
    const std::vector<std::string> arguments = CommandLineUtf8Native();
    if (arguments.size() != 3 || (arguments[1] != "return" && arguments[1] != "exit")) {
      m_code = kBadArguments;
      return false;
    }
    if (!test::IsSingleThreadedApartmentNative()) {
      m_code = kNotSingleThreadedApartment;
      return false;
    }
    const int code = std::atoi(arguments[2].c_str());
    CTimedDialog dialog(arguments[1] == "exit", code);
    m_pMainWnd = &dialog;
    const int result = dialog.DoModal();
    m_pMainWnd = nullptr;
    m_code = result == IDOK ? code : kModalLoopFailed;
    return false;
  }
  int ExitInstance() override { return m_code; }

 private:
  int m_code = 0;
};

CProbeApp theApp;

}  // namespace
