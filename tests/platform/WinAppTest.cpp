#include "TestDialogs.h"

#include "platform/WinApp.h"

namespace quellor::test {
namespace {

class CScriptedApp : public CWinApp {
 public:
  explicit CScriptedApp(bool runLoop) : CWinApp("Scripted"), m_runLoop(runLoop) {}

  bool InitInstance() override {
    m_initialised = true;
    if (m_runLoop) PostQuitMessage(4);
    return m_runLoop;
  }
  int ExitInstance() override {
    m_exited = true;
    return m_runLoop ? CWinApp::ExitInstance() : 3;
  }

  bool m_runLoop;
  bool m_initialised = false;
  bool m_exited = false;
};

TEST(WinApp, ExitCodeIsWhatExitInstanceReturns) {
  struct Row {
    bool runLoop;
    int exitCode;
  };
  for (const Row row : {Row{false, 3}, Row{true, 4}}) {
    CScriptedApp app(row.runLoop);
    char name[] = "scripted";
    char* argv[] = {name, nullptr};
    UseHeadlessDriver();
    EXPECT_EQ(AfxWinMain(1, argv), row.exitCode);
    EXPECT_TRUE(app.m_initialised);
    EXPECT_TRUE(app.m_exited);
    EXPECT_EQ(AfxGetApp(), &app);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(WinAppDeathTest, ExitProcessEndsAtOnceWithItsCode) {
  EXPECT_EXIT(
      {
        CScriptedApp app(false);
        ExitProcess(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ExitProcess(7), ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace quellor::test
