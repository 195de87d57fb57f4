#include "platform/WinApp.h"

#include "platform/WindowSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quellor {

namespace {

CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp(const char* appName) {
  if (appName != nullptr) m_strAppName = appName;
  g_app = this;
  CWindowSystem::Get().SetApplicationContext(this);
}

CWinApp::~CWinApp() {
  if (g_app != this) return;
  g_app = nullptr;
  CWindowSystem::Get().SetApplicationContext(nullptr);
}

int CWinApp::Run() {
  CWindowSystem& system = CWindowSystem::Get();
  system.RunModalLoop([&system] { return system.QuitPosted(); });
  return ExitInstance();
}

int CWinApp::ExitInstance() { return CWindowSystem::Get().QuitCode(); }

CWinApp* AfxGetApp() { return g_app; }

void PostQuitMessage(int exitCode) { CWindowSystem::Get().PostQuit(exitCode); }

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) {
    std::fprintf(stderr, "no application object\n");
    return 1;
  }
  if (app->m_strAppName.empty() && argc > 0 && argv[0] != nullptr) {
    const char* slash = std::strrchr(argv[0], '/');
    app->m_strAppName = slash != nullptr ? slash + 1 : argv[0];
  }
  if (!CWindowSystem::Get().HasBackend()) {
    std::fprintf(stderr, "%s: no window system\n", app->m_strAppName.c_str());
    return 1;
  }
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}

void ExitProcess(unsigned exitCode) {
  // Requests still queued for the display (the last hide, the last frame)
  // reach it before the connection is dropped.
  CWindowSystem& system = CWindowSystem::Get();
  if (system.HasBackend()) {
    system.Backend().BeforeQuickExit();
    system.Backend().FlushDisplay();
  }
  std::fflush(nullptr);
  std::_Exit(static_cast<int>(exitCode));
}

}  // namespace quellor
