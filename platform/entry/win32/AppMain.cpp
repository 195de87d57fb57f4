// The Windows process entry for programs whose application object derives
// from CWinApp: the window thread becomes a single-threaded OLE apartment
// (the submit dialog's browser control needs one), the Win32 backend is
// installed, or, for tests, QUELLOR_BACKEND=headless runs the program on
// the headless twin as the Linux entry does (platform/entry/linux/AppMain.cpp);
// then AfxWinMain runs the application object's life, and the process ends
// as soon as that is over.
//
// mingw-w64's start-up calls main() for GUI programs too (-mwindows); the
// arguments are taken from the wide command line, in UTF-8.
#include "AppStartNative.h"
#include "platform/WinApp.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/win32/Win32Backend.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main() {
  quellor::InitializeOleOnThisThreadNative();
  const char* chosen = std::getenv("QUELLOR_BACKEND");
  if (chosen != nullptr && std::strcmp(chosen, "headless") == 0) {
    quellor::UseHeadlessBackend();
  } else {
    quellor::UseWin32Backend();
  }
  std::vector<std::string> arguments = quellor::CommandLineUtf8Native();
  // The program's name as its error lines and message boxes give it, as on
  // Linux: the file's name without its folder and ".exe".
  if (!arguments.empty()) {
    std::string& name = arguments.front();
    std::string::size_type separator = name.find_last_of("\\/:");
    if (separator != std::string::npos) name.erase(0, separator + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  quellor::ExitProcess(static_cast<unsigned>(quellor::AfxWinMain(static_cast<int>(arguments.size()), argv.data())));
}
