// The rule for text from the machine, alone and in whole detection runs over
// trees full of bytes that are neither UTF-8 nor printable.

#include "detect/Detection.h"
#include "detect/MachineText.h"
#include "submit/CompactJsonWriter.h"
#include "tests/detect/ProbeTree.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>

namespace quellor {
namespace {

TEST(MachineText, KeepsTextCleanOneLineAndUtf8) {
  const std::string replacement = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Debian GNU/Linux 12 (bookworm)", "Debian GNU/Linux 12 (bookworm)"},
      {"   Intel(R) Core(TM) i7  ", "   Intel(R) Core(TM) i7  "},  // spaces stay
      {"游戏 Linux", "游戏 Linux"},
      {"6.1.0\nINJECTED", "6.1.0 INJECTED"},
      {"\x1b[2J\r\t\x7f", " [2J   "},
      {"CSI\xC2\x9B"
       "31m",
       "CSI 31m"},  // C1 control as UTF-8
      {std::string("ok\0rest", 7), "ok"},
      {"\xFF", replacement},
      {"\xC0\xAF", replacement + replacement},                    // overlong "/"
      {"\xED\xA0\x80", replacement + replacement + replacement},  // surrogate
      {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},
      {"\xE6\xB8", replacement + replacement},  // cut short
      {"\x9B"
       "31m",
       replacement + "31m"},  // a lone C1 byte
      {std::string(2000, 'a'), std::string(1023, 'a')},
      {std::string(1022, 'a') + "\xC3\xA9", std::string(1022, 'a')},  // no half character
  };
  for (const auto& [raw, clean] : rows) EXPECT_EQ(MachineText(raw), clean) << raw;
}

TEST(MachineText, SerialKeepsItsBytePositions) {
  EXPECT_EQ(MachineSerialText("  WD-WCC4E1234567"), "  WD-WCC4E1234567");
  EXPECT_EQ(MachineSerialText("S\xC3\xA9r\n\x01"), "S??r??");
  EXPECT_EQ(MachineSerialText(std::string("AB\0CD", 5)), "AB");
  EXPECT_EQ(MachineSerialText(std::string(3000, 'Z')).size(), 1023u);
}

bool IsUtf8(const std::string& text) {
  iconv_t converter = ::iconv_open("UTF-8", "UTF-8");
  std::string copy = text;
  char* in = copy.data();
  size_t inLeft = copy.size();
  std::string out(copy.size() * 2 + 16, '\0');
  char* outPointer = out.data();
  size_t outLeft = out.size();
  const size_t result = ::iconv(converter, &in, &inLeft, &outPointer, &outLeft);
  ::iconv_close(converter);
  return result != static_cast<size_t>(-1) && inLeft == 0;
}

// Every text source of a machine filled with random bytes: the report stays
// valid UTF-8 without control characters, and the summary stays four lines.
TEST(MachineText, RandomTreesGiveCleanReports) {
  std::mt19937 random(12);
  auto noise = [&](size_t length) {
    std::string bytes;
    for (size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
    return bytes;
  };
  for (int round = 0; round < 40; ++round) {
    TempTree tree;
    tree.Write("etc/os-release", "PRETTY_NAME=\"" + noise(40) + "\"\n");
    tree.Write("proc/sys/kernel/arch", "x86_64\n");
    tree.Write("proc/cpuinfo", "processor\t: 0\nmodel name\t: " + noise(48) + "\n\n");
    const std::string device = "sys/bus/pci/devices/0000:00:02.0/";
    tree.Write(device + "class", "0x030000\n");
    tree.Write(device + "vendor", "0x8086\n");
    tree.Write(device + "device", "0x9a49\n");
    tree.Write("usr/share/misc/pci.ids", "8086  " + noise(30) + "\n\t9a49  " + noise(30) + "\n");
    tree.Write("proc/driver/nvidia/gpus/0000:00:02.0/information", round % 2 ? "Model: " + noise(30) + "\n" : "");
    tree.Write("sys/block/sda/serial", noise(20));
    tree.Link("sys/block/sda/device", "../../devices/sda");
    HardwareSummary summary;
    const Json::Value report = RunDetection(summary, {tree.Root()});
    const std::string text = WriteCompactJson(report);
    EXPECT_TRUE(IsUtf8(text)) << round << ": " << text;
    for (const std::string* line : {&summary.CpuName, &summary.GpuName, &summary.OsName}) {
      EXPECT_TRUE(IsUtf8(*line)) << round;
      for (const char c : *line) {
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << round << ": " << *line;
      }
      EXPECT_EQ(line->find("\xC2\x9B"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace quellor
