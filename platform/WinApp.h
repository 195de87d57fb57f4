#pragma once

#include "platform/WindowSystem.h"
#include "platform/Wnd.h"

#include <string>

namespace quellor {

// The application object. Exactly one exists (a static object of the
// program); AfxWinMain calls InitInstance, then either runs the loop until
// PostQuitMessage (InitInstance returned true) or goes straight on; the
// process's exit code is what ExitInstance returns. For its life it gives
// the window system what that asks of an application: its name as the
// caption of message boxes, and its main window.
class CWinApp : private IApplicationContext {
 public:
  explicit CWinApp(const char* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual bool InitInstance() { return true; }
  virtual int Run();
  // The exit code of the process. The base returns the code given to
  // PostQuitMessage, 0 when there was none.
  virtual int ExitInstance();

  std::string m_strAppName;  // caption of message boxes
  CWnd* m_pMainWnd = nullptr;

 private:
  std::string DefaultCaption() const override { return m_strAppName; }
  bool IsMainWindow(HWND window) const override { return m_pMainWnd != nullptr && m_pMainWnd->m_hWnd == window; }
};

CWinApp* AfxGetApp();
void PostQuitMessage(int exitCode);

// The framework's entry: runs the application object's life on the backend
// installed beforehand (platform/AppMain.cpp chooses it for programs).
// Returns the process's exit code; 1 without an application object or a
// backend.
int AfxWinMain(int argc, char** argv);

// Ends the process at once with the code: no destructor, no ExitInstance.
// The display and the standard streams are flushed first.
[[noreturn]] void ExitProcess(unsigned exitCode);

}  // namespace quellor
