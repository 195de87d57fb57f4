#pragma once

// Requests as the tool sends them, and signed variants of them that break
// one rule each, for the site's tests.

#include <json/reader.h>

#include <string>

#include "site/Digest.h"
#include "site/SiteSettings.h"
#include "submit/CompactJsonWriter.h"
#include "submit/SubmissionRequest.h"

namespace quellor::site::testing_requests {

inline const std::string kRoot = "https://game.example/quellor/";
inline const std::string kSecret = "Abcdefghijklmnopqrstuvwxyz012345";
inline const std::string kMachineKey = "a machine key of thirty-two bytes or more";

inline SiteSettings TestSettings() { return MakeSiteSettings(kRoot, kSecret, kMachineKey); }

// A report of the tool's shape: GBK captions ("显卡" and "中文版" in GBK),
// two adapters (one with AdapterRAM beyond 2 GiB written negative), two
// modules and a disk serial.
inline const std::string kReportJson =
    "{\"DirectX\":{\"Version\":\"4.09.00.0904\"},\"DiskDriver\":{\"SerialNumber\":\"WD-WCC4N1234567\"},"
    "\"Win32_OperatingSystem\":[{\"Caption\":\"Microsoft Windows 10 \xd6\xd0\xce\xc4\xb0\xe6\","
    "\"OSArchitecture\":\"64 \xce\xbb\"}],"
    "\"Win32_PhysicalMemory\":[{\"Capacity\":\"8589934592\",\"Tag\":\"Physical Memory 0\"},"
    "{\"Capacity\":\"8589934592\",\"Tag\":\"Physical Memory 1\"}],"
    "\"Win32_VideoController\":[{\"AdapterRAM\":-2147483648,\"Caption\":\"NVIDIA GeForce GTX 1060 6GB\","
    "\"VideoMemoryType\":2},{\"AdapterRAM\":1073741824,\"Caption\":\"Intel(R) HD Graphics \xcf\xd4\xbf\xa8\","
    "\"VideoMemoryType\":2}],"
    "\"cpu\":{\"clock\":3600,\"core\":8,\"name\":\"Intel(R) Core(TM) i7-7700 CPU @ 3.60GHz\"}}";

inline Json::Value ParseReport(const std::string& text) {
  Json::Value value;
  Json::Reader().parse(text, value);
  return value;
}

// The tool's own request for a report, as the path and query it sends.
inline std::string ToolTarget(const std::string& reportJson = kReportJson, const std::string& phone = "13800138000",
                              const std::string& email = "player_1@qq.com", int md = 1234) {
  Json::Value report = ParseReport(reportJson);
  const std::string url = BuildSubmissionUrl(report, phone, email, Settings{kRoot, kSecret}, md);
  return url.substr(url.find("/quellor/"));
}

// A request whose report text is `reportText` exactly, signed with
// `secret`: for reports the tool would never write.
inline std::string SignedTarget(const std::string& reportText, const std::string& phone = "13800138000",
                                const std::string& email = "player_1@qq.com", const std::string& secret = kSecret) {
  Json::Value envelope(Json::objectValue);
  envelope["data"] = reportText;
  envelope["checksum"] = Md5Hex(reportText, secret);
  return "/quellor/pztest/?PhoneNumber=" + UrlEncode(phone) + "&Email=" + UrlEncode(email) +
         "&data=" + UrlEncode(WriteCompactJson(envelope)) + "&md=77";
}

// A request with `data` given as its decoded text.
inline std::string EnvelopeTarget(const std::string& envelopeText) {
  return "/quellor/pztest/?PhoneNumber=13800138000&Email=player_1%40qq.com&data=" + UrlEncode(envelopeText) + "&md=77";
}

// The report text with PlayerInfo, as the tool writes it.
inline std::string WithPlayer(std::string reportWithoutClosingBrace, const std::string& phone = "13800138000",
                              const std::string& email = "player_1@qq.com") {
  return reportWithoutClosingBrace + "\"PlayerInfo\":{\"Email\":\"" + email + "\",\"PhoneNumber\":\"" + phone +
         "\"}}\n";
}

}  // namespace quellor::site::testing_requests
