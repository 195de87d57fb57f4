#include "site/survey/DisplayText.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/survey/GbkText.h"

namespace quellor::survey {
namespace {

TEST(DisplayText, TranscodesGbkAndKeepsUtf8) {
  struct Case {
    std::string raw;
    ReportEncoding encoding;
    std::string display;
  };
  const std::vector<Case> cases = {
      {gbk::kWindows10Pro, ReportEncoding::kGb18030, "Microsoft Windows 10 专业版"},
      {gbk::kWindows7Ultimate, ReportEncoding::kGb18030, "Microsoft Windows 7 旗舰版"},  // trailing space gone
      {gbk::kBasicDisplay, ReportEncoding::kGb18030, "Microsoft 基本显示适配器"},
      {gbk::k64Bit, ReportEncoding::kGb18030, "64 位"},
      // GB18030's four-byte form, beyond GBK: "®".
      {"Radeon\x81\x30\x85\x33", ReportEncoding::kGb18030, "Radeon®"},
      {"Debian GNU/Linux 12 (bookworm)", ReportEncoding::kUtf8, "Debian GNU/Linux 12 (bookworm)"},
      {"Microsoft Windows 10 专业版", ReportEncoding::kUtf8, "Microsoft Windows 10 专业版"},
      // Bytes that are no character: one U+FFFD each, the rest kept.
      {"A\xFF"
       "B",
       ReportEncoding::kGb18030, "A\uFFFDB"},
      {"A\xD7", ReportEncoding::kGb18030, "A\uFFFD"},  // ends inside a character
      {"A\xC3(B", ReportEncoding::kUtf8, "A\uFFFD(B"},
      // Control characters, NUL, line breaks and runs of spaces: one space.
      {std::string("  NVIDIA\r\nGeForce\t\x01GTX\0 1060  ", 31), ReportEncoding::kUtf8, "NVIDIA GeForce GTX 1060"},
      {"Intel\u3000HD\u00A0Graphics", ReportEncoding::kUtf8, "Intel HD Graphics"},
      {"", ReportEncoding::kGb18030, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayText(c.raw, c.encoding), c.display) << c.raw;
}

TEST(DisplayText, CutsLongTextAtACharacter) {
  std::string raw;
  for (int i = 0; i < 200; ++i) raw += "\xD7\xA8";  // 专
  const std::string display = DisplayText(raw, ReportEncoding::kGb18030);
  EXPECT_TRUE(IsValidUtf8(display));
  EXPECT_TRUE(display.ends_with("…"));
  EXPECT_EQ(display.size(), (kMaxDisplayCharacters - 1) * 3 + 3);
  // Exactly as long as allowed: kept whole.
  const std::string longest(kMaxDisplayCharacters, 'x');
  EXPECT_EQ(DisplayText(longest + "  ", ReportEncoding::kUtf8), longest);
}

TEST(ChooseEncoding, OneChoiceForTheWholeReport) {
  // "64 位" in GBK is well-formed UTF-8 on its own ("64 λ"); the caption
  // beside it is not, so the report is GBK.
  ASSERT_TRUE(IsValidUtf8(gbk::k64Bit));
  const std::vector<std::string_view> windows = {gbk::kWindows10Pro, gbk::k64Bit};
  EXPECT_EQ(ChooseEncoding(windows), ReportEncoding::kGb18030);
  const std::vector<std::string_view> linux = {"Ubuntu 22.04.3 LTS", "64-bit", "Intel(R) Core(TM) i5"};
  EXPECT_EQ(ChooseEncoding(linux), ReportEncoding::kUtf8);
  const std::vector<std::string_view> utf8Windows = {"Microsoft Windows 11 专业版", "64 位"};
  EXPECT_EQ(ChooseEncoding(utf8Windows), ReportEncoding::kUtf8);
}

TEST(IsValidUtf8, RejectsOverlongSurrogatesAndBeyondUnicode) {
  for (std::string_view bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xE4\xB8"}) {
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  }
  for (std::string_view good : {"", "abc", "专业版", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"}) {
    EXPECT_TRUE(IsValidUtf8(good)) << good;
  }
}

}  // namespace
}  // namespace quellor::survey
