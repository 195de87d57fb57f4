// The Windows process entry for programs whose application object derives
// from CWinApp: the window thread becomes a single-threaded OLE apartment
// (the submit dialog's browser control needs one), the Win32 backend is
// installed, and AfxWinMain runs the application object's life; the process
// ends as soon as that is over, as on Linux (platform/linux/AppMain.cpp).
//
// mingw-w64's start-up calls main() for GUI programs too (-mwindows); the
// arguments are taken from the wide command line, in UTF-8.
//
// FIXME: QUELLOR_BACKEND=headless (the Linux entry's choice for tests)
// waits for the headless backend to build for Windows; then this entry
// picks it as the Linux one does, before the Win32 backend.
#include "AppStartNative.h"
#include "platform/WinApp.h"
#include "platform/win32/Win32Backend.h"

#include <string>
#include <vector>

int main() {
  quellor::InitializeOleOnThisThreadNative();
  quellor::UseWin32Backend();
  std::vector<std::string> arguments = quellor::CommandLineUtf8Native();
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  quellor::ExitProcess(
      static_cast<unsigned>(quellor::AfxWinMain(static_cast<int>(arguments.size()), argv.data())));
}
