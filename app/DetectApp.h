#pragma once

#include "app/BgDlg.h"
#include "platform/WinApp.h"
#include "submit/Settings.h"

namespace quellor {

// What the program takes from the world, so that tests can stand in for it.
struct DetectAppContext {
  EnvironmentLookup environment;  // where the settings are looked up first
  Settings builtInSettings;       // the values given to the build
  StartCommandContext start;      // the main window's detection and process end
};

// The process's exit code when a setting is missing or malformed: the same
// status quellor-report gives for a bad setting, apart from 0 (the main
// window closed, or a submit dialog ended) and 1 (no display to open).
inline constexpr int kExitBadSetting = 2;

// The application object. InitInstance checks the settings once, runs the
// main window modally and returns false, so the framework ends the process
// through ExitInstance; the main window's start command ends the process
// itself, and then ExitInstance never runs.
class CDetectApp : public CWinApp {
 public:
  explicit CDetectApp(DetectAppContext context);

  bool InitInstance() override;
  // The framework's exit code, or kExitBadSetting after a settings error.
  int ExitInstance() override;

 private:
  DetectAppContext m_context;
  bool m_badSetting = false;
};

}  // namespace quellor
