#pragma once

// Whole request URLs, shared by the URL tests and the test against the
// reference server, so that every URL checked byte by byte is also accepted
// by an independent verifier. The expected URLs were computed with Python's
// hashlib and a separate writer.

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quellor::testing_cases {

inline constexpr char kTestRoot[] = "http://quellor.test/";
inline constexpr char kTestSecret[] = "TestSecret0123456789abcdefghijkl";

struct SubmissionUrlCase {
  const char* name;
  std::string siteRoot;
  std::string reportJson;  // the report handed in, as JSON text
  std::string phoneText;
  std::string emailText;
  int randomNumber;
  std::string url;
};

inline void PrintTo(const SubmissionUrlCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<SubmissionUrlCase> SubmissionUrlCases() {
  return {
      {"EmptyObject", kTestRoot, "{}", "13800138000", "player@qq.com", 0,
       "http://quellor.test/pztest/?PhoneNumber=13800138000&Email=player%40qq.com&data=%7b%22che"
       "cksum%22%3a%22510d885f9cb68d1bef88c47cf783975f%22%2c%22data%22%3a%22%7b%5c%22PlayerInfo%"
       "5c%22%3a%7b%5c%22Email%5c%22%3a%5c%22player%40qq.com%5c%22%2c%5c%22PhoneNumber%5c%22%3a%"
       "5c%2213800138000%5c%22%7d%7d%5cn%22%7d%0a&md=0"},
      // Same request as the empty object: member access turns null into an object.
      {"NullReport", kTestRoot, "null", "13800138000", "player@qq.com", 0,
       "http://quellor.test/pztest/?PhoneNumber=13800138000&Email=player%40qq.com&data=%7b%22che"
       "cksum%22%3a%22510d885f9cb68d1bef88c47cf783975f%22%2c%22data%22%3a%22%7b%5c%22PlayerInfo%"
       "5c%22%3a%7b%5c%22Email%5c%22%3a%5c%22player%40qq.com%5c%22%2c%5c%22PhoneNumber%5c%22%3a%"
       "5c%2213800138000%5c%22%7d%7d%5cn%22%7d%0a&md=0"},
      // A failed detection hands over the string "": the request carries
      // "PlayerInfo" alone, as for an empty report.
      {"FailedDetectionString", kTestRoot, "\"\"", "13800138000", "player@qq.com", 0,
       "http://quellor.test/pztest/?PhoneNumber=13800138000&Email=player%40qq.com&data=%7b%22che"
       "cksum%22%3a%22510d885f9cb68d1bef88c47cf783975f%22%2c%22data%22%3a%22%7b%5c%22PlayerInfo%"
       "5c%22%3a%7b%5c%22Email%5c%22%3a%5c%22player%40qq.com%5c%22%2c%5c%22PhoneNumber%5c%22%3a%"
       "5c%2213800138000%5c%22%7d%7d%5cn%22%7d%0a&md=0"},
      // Code-page bytes above 0x7F, a negative AdapterRAM, "PlayerInfo" sorted
      // between "DiskDriver" and "Win32_OperatingSystem".
      {"FullReport", kTestRoot,
       "{\"DirectX\":{\"Version\":\"4.09.00.0904\"},"
       "\"DiskDriver\":{\"SerialNumber\":\"WD-WCC4N7PL2K9X\"},"
       "\"Win32_OperatingSystem\":[{\"Caption\":\"Microsoft Windows 7 \xc6\xec\xbd\xa2\xb0\xe6 \","
       "\"OSArchitecture\":\"64 \xce\xbb\"}],"
       "\"Win32_PhysicalMemory\":[{\"Capacity\":\"4294967296\",\"Tag\":\"Physical Memory 0\"},"
       "{\"Capacity\":\"4294967296\",\"Tag\":\"Physical Memory 1\"}],"
       "\"Win32_VideoController\":[{\"AdapterRAM\":-2147483648,"
       "\"Caption\":\"NVIDIA GeForce GTX 970\",\"VideoMemoryType\":2}],"
       "\"cpu\":{\"clock\":3401,\"core\":8,\"name\":\"Intel(R) Core(TM) i7-4770 CPU @ 3.40GHz\"}}",
       "15912345678", "li.lei_01@mail.example.cn", 12345,
       "http://quellor.test/pztest/?PhoneNumber=15912345678&Email=li.lei_01%40mail.example.cn&da"
       "ta=%7b%22checksum%22%3a%229b43acb5f4a123b6ffae68b0fed47155%22%2c%22data%22%3a%22%7b%5c%2"
       "2DirectX%5c%22%3a%7b%5c%22Version%5c%22%3a%5c%224.09.00.0904%5c%22%7d%2c%5c%22DiskDriver"
       "%5c%22%3a%7b%5c%22SerialNumber%5c%22%3a%5c%22WD-WCC4N7PL2K9X%5c%22%7d%2c%5c%22PlayerInfo"
       "%5c%22%3a%7b%5c%22Email%5c%22%3a%5c%22li.lei_01%40mail.example.cn%5c%22%2c%5c%22PhoneNum"
       "ber%5c%22%3a%5c%2215912345678%5c%22%7d%2c%5c%22Win32_OperatingSystem%5c%22%3a%5b%7b%5c%2"
       "2Caption%5c%22%3a%5c%22Microsoft+Windows+7+%c6%ec%bd%a2%b0%e6+%5c%22%2c%5c%22OSArchitect"
       "ure%5c%22%3a%5c%2264+%ce%bb%5c%22%7d%5d%2c%5c%22Win32_PhysicalMemory%5c%22%3a%5b%7b%5c%2"
       "2Capacity%5c%22%3a%5c%224294967296%5c%22%2c%5c%22Tag%5c%22%3a%5c%22Physical+Memory+0%5c%"
       "22%7d%2c%7b%5c%22Capacity%5c%22%3a%5c%224294967296%5c%22%2c%5c%22Tag%5c%22%3a%5c%22Physi"
       "cal+Memory+1%5c%22%7d%5d%2c%5c%22Win32_VideoController%5c%22%3a%5b%7b%5c%22AdapterRAM%5c"
       "%22%3a-2147483648%2c%5c%22Caption%5c%22%3a%5c%22NVIDIA+GeForce+GTX+970%5c%22%2c%5c%22Vid"
       "eoMemoryType%5c%22%3a2%7d%5d%2c%5c%22cpu%5c%22%3a%7b%5c%22clock%5c%22%3a3401%2c%5c%22cor"
       "e%5c%22%3a8%2c%5c%22name%5c%22%3a%5c%22Intel%28R%29+Core%28TM%29+i7-4770+CPU+%40+3.40GHz"
       "%5c%22%7d%7d%5cn%22%7d%0a&md=12345"},
      // Space as "+", typed plus as %2b, Ctrl+V (0x16) as %16 in "Email" and as
      // \u0016 inside the report text.
      {"SpacePlusAndControlInEmail", kTestRoot, "{}", "19912345678", "my mail+tag@qq.com\x16", 32767,
       "http://quellor.test/pztest/?PhoneNumber=19912345678&Email=my+mail%2btag%40qq.com%16&da"
       "ta=%7b%22checksum%22%3a%22dcc918377958b0d3c4ba03c3b3e97e9f%22%2c%22data%22%3a%22%7b%5c%2"
       "2PlayerInfo%5c%22%3a%7b%5c%22Email%5c%22%3a%5c%22my+mail%2btag%40qq.com%5c%5cu0016%5c%22"
       "%2c%5c%22PhoneNumber%5c%22%3a%5c%2219912345678%5c%22%7d%7d%5cn%22%7d%0a&md=32767"},
      // Both members are replaced; other members of "PlayerInfo" stay. A root
      // with a path and https.
      {"ExistingPlayerInfoReplaced", "https://www.quellor.test/game/",
       R"({"PlayerInfo":{"Email":"old@x.cn","PhoneNumber":"13000000000","Nick":"\\\"/"}})", "18800000000",
       "new@y.com.cn", 7,
       "https://www.quellor.test/game/pztest/?PhoneNumber=18800000000&Email=new%40y.com.cn&data="
       "%7b%22checksum%22%3a%2239ba40c2c41b22c928a98fa1b0d0f9ad%22%2c%22data%22%3a%22%7b%5c%22Pl"
       "ayerInfo%5c%22%3a%7b%5c%22Email%5c%22%3a%5c%22new%40y.com.cn%5c%22%2c%5c%22Nick%5c%22%3a"
       "%5c%22%5c%5c%5c%5c%5c%5c%5c%22%2f%5c%22%2c%5c%22PhoneNumber%5c%22%3a%5c%2218800000000%5c"
       "%22%7d%7d%5cn%22%7d%0a&md=7"},
      // A hyphen in the address's domain.
      {"HyphenInTheDomain", kTestRoot, "{}", "13800138000", "li.ming@my-mail.com", 5,
       "http://quellor.test/pztest/?PhoneNumber=13800138000&Email=li.ming%40my-mail.com&data=%7b%2"
       "2checksum%22%3a%22e471c9385a350546904629ff142f07e4%22%2c%22data%22%3a%22%7b%5c%22PlayerInf"
       "o%5c%22%3a%7b%5c%22Email%5c%22%3a%5c%22li.ming%40my-mail.com%5c%22%2c%5c%22PhoneNumber%5c%"
       "22%3a%5c%2213800138000%5c%22%7d%7d%5cn%22%7d%0a&md=5"},
      {"PlayerInfoNotAnObject", kTestRoot, R"({"PlayerInfo":"x","cpu":{"core":2}})", "14700000000", "a@b.cd", 42,
       "http://quellor.test/pztest/?PhoneNumber=14700000000&Email=a%40b.cd&data=%7b%22checksum%2"
       "2%3a%2289b1358517016720b32961dfec124fc1%22%2c%22data%22%3a%22%7b%5c%22PlayerInfo%5c%22%3"
       "a%7b%5c%22Email%5c%22%3a%5c%22a%40b.cd%5c%22%2c%5c%22PhoneNumber%5c%22%3a%5c%22147000000"
       "00%5c%22%7d%2c%5c%22cpu%5c%22%3a%7b%5c%22core%5c%22%3a2%7d%7d%5cn%22%7d%0a&md=42"},
  };
}

// The case of that name.
inline const SubmissionUrlCase& FindSubmissionUrlCase(std::string_view name) {
  static const std::vector<SubmissionUrlCase> cases = SubmissionUrlCases();
  const auto found =
      std::find_if(cases.begin(), cases.end(), [&](const SubmissionUrlCase& c) { return c.name == name; });
  if (found == cases.end()) throw std::invalid_argument("no submission URL case " + std::string(name));
  return *found;
}

}  // namespace quellor::testing_cases
