// The clipboard service on the Windows clipboard: what it writes is
// CF_UNICODETEXT that any program reads, what another program wrote comes
// back as UTF-8, and the primary selection, which Windows lacks, is inert.
#include "platform/win32/ClipboardNative.h"
#include "platform/win32/Win32Clipboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quellor {
namespace {

// Chinese, and a character beyond the 16-bit plane (a surrogate pair in
// UTF-16), in UTF-8 and in UTF-16.
constexpr char kUtf8[] = "Quellor-\xE7\x94\xB5\xE8\x84\x91\xE9\x85\x8D\xE7\xBD\xAE \xF0\x9D\x84\x9E";
const std::wstring kUtf16 = L"Quellor-\u7535\u8111\u914D\u7F6E \xD834\xDD1E";

struct Received {
  bool called = false;
  std::optional<std::string> text;
};

Received Request(CWin32Clipboard& clipboard, ClipboardSelection selection) {
  Received received;
  clipboard.RequestText(selection, [&received](std::optional<std::string> text) {
    received.called = true;
    received.text = std::move(text);
  });
  return received;
}

TEST(Win32Clipboard, ChineseTextGoesOutAsUnicodeTextAndComesBack) {
  CWin32Clipboard clipboard;
  clipboard.SetText(ClipboardSelection::Clipboard, kUtf8);
  EXPECT_EQ(ClipboardUnicodeTextNative(), kUtf16);

  const Received received = Request(clipboard, ClipboardSelection::Clipboard);
  EXPECT_TRUE(received.called) << "the callback runs before RequestText returns";
  EXPECT_EQ(received.text, kUtf8);
}

TEST(Win32Clipboard, ReadsWhatAnotherProgramCopied) {
  ASSERT_TRUE(SetClipboardUnicodeTextNative(L"\u68C0\u6D4B\r\nline two"));
  CWin32Clipboard clipboard;
  EXPECT_EQ(Request(clipboard, ClipboardSelection::Clipboard).text, "\xE6\xA3\x80\xE6\xB5\x8B\nline two");
}

TEST(Win32Clipboard, HasNoPrimarySelection) {
  CWin32Clipboard clipboard;
  EXPECT_FALSE(clipboard.HasPrimarySelection());

  ASSERT_TRUE(SetClipboardUnicodeTextNative(L"kept"));
  clipboard.SetText(ClipboardSelection::Primary, "selected");
  EXPECT_EQ(ClipboardUnicodeTextNative(), L"kept") << "a primary selection must not overwrite the clipboard";

  const Received received = Request(clipboard, ClipboardSelection::Primary);
  EXPECT_TRUE(received.called);
  EXPECT_EQ(received.text, std::nullopt);
}

struct LineEndCase {
  std::string framework;  // LF line ends
  std::string windows;    // CR LF line ends
};

class LineEndTest : public testing::TestWithParam<LineEndCase> {};

TEST_P(LineEndTest, ConvertBothWays) {
  EXPECT_EQ(ToCrLfLineEnds(GetParam().framework), GetParam().windows);
  EXPECT_EQ(ToLfLineEnds(GetParam().windows), GetParam().framework);
}
INSTANTIATE_TEST_SUITE_P(Cases, LineEndTest,
                         testing::Values(LineEndCase{"", ""}, LineEndCase{"one", "one"}, LineEndCase{"a\nb", "a\r\nb"},
                                         LineEndCase{"\n\n", "\r\n\r\n"}, LineEndCase{"end\n", "end\r\n"},
                                         LineEndCase{"lone\rcr", "lone\rcr"}));

// Text that already has CR LF is not given a second CR.
TEST(LineEnds, CrLfStaysAsItIs) { EXPECT_EQ(ToCrLfLineEnds("a\r\nb"), "a\r\nb"); }

}  // namespace
}  // namespace quellor
