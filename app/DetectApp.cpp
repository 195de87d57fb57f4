#include "app/DetectApp.h"

#include "app/SettingsEnvironment.h"
#include "platform/WindowSystem.h"
#include "res/Texts.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace quellor {

CDetectApp::CDetectApp(DetectAppContext context) : m_context(std::move(context)) {}

bool CDetectApp::InitInstance() {
  CWinApp::InitInstance();

  // Checked once, before any window: a copy with a bad setting could only
  // send requests that the site refuses.
  std::string error;
  std::optional<Settings> settings = LoadSettings(m_context.environment, m_context.builtInSettings, error);
  const bool missing = !settings && SettingsMissing(m_context.environment, m_context.builtInSettings);
  RemoveSettingsFromEnvironment();
  if (!settings) {
    m_badSetting = true;
    // The line for whoever made the copy names the setting, never its value,
    // on standard error; the player is told in the program's own words.
    std::fprintf(stderr, "%s: %s\n", m_strAppName.c_str(), error.c_str());
    CWindowSystem::Get().Backend().MessageBox(nullptr, missing ? texts::kNotSetUpError : texts::kSettingsError,
                                              texts::kWindowTitle, MB_OK | MB_ICONERROR);
    return false;
  }

  CBgDlg dialog(std::move(*settings), m_context.start);
  m_pMainWnd = &dialog;
  // Returns only when the main window is closed (or cannot be created): the
  // start command ends the process inside this call.
  dialog.DoModal();
  m_pMainWnd = nullptr;
  return false;
}

int CDetectApp::ExitInstance() {
  const int exitCode = CWinApp::ExitInstance();
  return m_badSetting ? kExitBadSetting : exitCode;
}

}  // namespace quellor
