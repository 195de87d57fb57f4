// The shell's open: web addresses reach the shell in UTF-16, anything else
// never does (ShellExecute would run programs, open files and start other
// schemes' handlers). Every site root the settings accept is opened.
#include "platform/win32/Win32Shell.h"
#include "submit/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quellor {
namespace {

struct OpenCase {
  std::string uri;
  bool opened;
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << '"' << c.uri << '"'; }

std::vector<std::wstring> OpenThroughFakeShell(std::string_view uri) {
  std::vector<std::wstring> calls;
  Win32OpenUri(uri, [&calls](std::wstring_view wide) {
    calls.emplace_back(wide);
    return true;
  });
  return calls;
}

class ShellOpenTest : public testing::TestWithParam<OpenCase> {};

TEST_P(ShellOpenTest, HandsOnlyWebAddressesToTheShell) {
  const OpenCase& c = GetParam();
  EXPECT_EQ(IsWebAddressForShell(c.uri), c.opened);
  const std::vector<std::wstring> calls = OpenThroughFakeShell(c.uri);
  if (c.opened) {
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::wstring(c.uri.begin(), c.uri.end()));  // ASCII, one unit a character
  } else {
    EXPECT_TRUE(calls.empty()) << "the shell was called";
  }
}
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellOpenTest,
    testing::Values(OpenCase{"https://game.example/", true}, OpenCase{"http://127.0.0.1:8080/", true},
                    OpenCase{"http://quellor.example:81/%7Eq/pztest/?PhoneNumber=1&Email=a%40b", true},
                    OpenCase{"http://[::1]:8080/", true}, OpenCase{"HTTPS://game.example/", true},
                    OpenCase{"https://game.example", true},
                    // Not a web address: a program, a file, other schemes.
                    OpenCase{"", false}, OpenCase{"calc.exe", false},
                    OpenCase{"C:\\Windows\\System32\\calc.exe", false}, OpenCase{"\\\\host\\share\\run.exe", false},
                    OpenCase{"file:///C:/Windows/System32/calc.exe", false}, OpenCase{"mailto:a@b.example", false},
                    OpenCase{"javascript:alert(1)", false}, OpenCase{"ftp://game.example/", false},
                    OpenCase{"ms-settings:", false}, OpenCase{"httpx://game.example/", false},
                    // No host.
                    OpenCase{"http://", false}, OpenCase{"http:///path", false}, OpenCase{"http:/game.example/", false},
                    OpenCase{"https://?q", false}, OpenCase{"https://#f", false},
                    // Characters that would split or escape the browser's command line.
                    OpenCase{"https://game.example/\" --args", false}, OpenCase{"https://game.example/a b", false},
                    OpenCase{" https://game.example/", false}, OpenCase{"https://game.example/\r\n", false},
                    OpenCase{"https://game.example/a\\b", false}, OpenCase{"https://game.example/<x>", false},
                    OpenCase{std::string("https://game.example/\0x", 22), false},
                    // Escapes are two hexadecimal digits; no raw non-ASCII.
                    OpenCase{"https://game.example/%zz", false}, OpenCase{"https://game.example/%4", false},
                    OpenCase{"https://\xE6\xB8\xB8\xE6\x88\x8F.example/", false}));

// The program opens nothing but its site root, so every root its settings
// take must pass.
TEST(ShellOpen, OpensEverySiteRootTheSettingsAccept) {
  for (const char* root : {"http://quellor.example/", "https://www.quellor.example/game/", "http://127.0.0.1:8080/",
                           "http://quellor.example:81/%7Eq/", "http://[::1]:8080/", "http://[2001:db8::7]/",
                           "http://quellor.example:65535/"}) {
    ASSERT_TRUE(IsValidSiteRoot(root)) << root;
    EXPECT_EQ(OpenThroughFakeShell(root).size(), 1u) << root;
  }
}

}  // namespace
}  // namespace quellor
