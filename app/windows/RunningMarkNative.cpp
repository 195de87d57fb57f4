// While quellor-detector.exe runs it holds a named mutex, which its
// installer and uninstaller look for (RUNNING_MUTEX of
// packaging/windows/Installer.nsi): neither replaces or removes the program
// under a running copy. The global namespace also holds the mutex of a copy
// in another user's session. A second copy opens the same mutex and runs
// all the same; the handle goes with the process.
#include <windows.h>

namespace {

[[maybe_unused]] const HANDLE kRunningMark = CreateMutexW(nullptr, FALSE, L"Global\\QuellorDetectorRunning");

}  // namespace
