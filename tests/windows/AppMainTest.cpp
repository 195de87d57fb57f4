#include "ProcessProbeNative.h"

#include <gtest/gtest.h>

namespace quellor::test {
namespace {

// The Windows entry runs the application object's life in a process of its
// own: OLE's apartment on the window thread, a modal loop on the Win32
// backend, and the exit code the application gives, by either way out.
TEST(AppMainTest, ProgramStartsRunsAModalDialogAndEndsWithTheApplicationsCode) {
  const struct {
    const wchar_t* arguments;
    int expected;
  } cases[] = {
      {L"return 0", 0},
      {L"return 23", 23},
      {L"exit 0", 0},
      {L"exit 41", 41},
  };
  for (const auto& each : cases)
    EXPECT_EQ(RunProgramNative(QUELLOR_APP_MAIN_PROBE, each.arguments), each.expected) << each.arguments;
}

}  // namespace
}  // namespace quellor::test
