#include "app/DetectApp.h"

#include "app/ProcessEnvironment.h"
#include "platform/WindowSystem.h"
#include "res/Texts.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace quellor {

namespace {

// The settings leave the environment once read, so that no process started
// later (the browser helper and the engine's processes, which run the
// pages' scripts, the desktop's web browser) inherits the secret.
void RemoveSettingsFromEnvironment() {
  RemoveEnvironmentVariable(kSiteRootSettingName);
  RemoveEnvironmentVariable(kSigningSecretSettingName);
}

}  // namespace

CDetectApp::CDetectApp(DetectAppContext context) : m_context(std::move(context)) {}

bool CDetectApp::InitInstance() {
  CWinApp::InitInstance();

  // Checked once, before any window: a copy with a bad setting could only
  // send requests that the site refuses.
  std::string error;
  std::optional<Settings> settings = LoadSettings(m_context.environment, m_context.builtInSettings, error);
  RemoveSettingsFromEnvironment();
  if (!settings) {
    m_badSetting = true;
    // The line names the setting, never its value. It goes to standard error
    // too, for whoever started the program from a terminal or a script.
    std::fprintf(stderr, "%s: %s\n", m_strAppName.c_str(), error.c_str());
    CWindowSystem::Get().Backend().MessageBox(nullptr, std::string(texts::kSettingsError) + "\n" + error,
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
