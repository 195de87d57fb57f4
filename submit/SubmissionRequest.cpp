#include "submit/SubmissionRequest.h"

#include <cassert>
#include <ctime>

#include "submit/CompactJsonWriter.h"
#include "submit/Md5.h"

namespace quellor {

std::string UrlEncode(std::string_view text) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string encoded;
  encoded.reserve(text.size() * 3);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' || byte == '~';
    if (unreserved) {
      encoded.push_back(c);
    } else if (byte == ' ') {
      encoded.push_back('+');
    } else {
      encoded.push_back('%');
      encoded.push_back(kHexDigits[byte >> 4]);
      encoded.push_back(kHexDigits[byte & 0x0F]);
    }
  }
  return encoded;
}

int TimeSeededRandomNumber(std::int64_t seconds) {
  // The classic C run-time generator: a 32-bit linear congruential step, and
  // bits 16..30 of the new state as the result. Seeding is the truncation of
  // the time to 32 bits, as srand((unsigned)time(NULL)) does. Kept local
  // rather than srand/rand, whose hidden state is shared by the whole process.
  std::uint32_t state = static_cast<std::uint32_t>(seconds);
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

std::string BuildSubmissionUrl(Json::Value& report, std::string_view phoneText, std::string_view emailText,
                               const Settings& settings, int randomNumber) {
  assert(randomNumber >= 0 && randomNumber <= 0x7FFF);
  // Member access on a string (or number, or array) value is a logic error in
  // JsonCpp; only an object or null takes members.
  if (!report.isObject() && !report.isNull()) report = Json::Value(Json::objectValue);
  Json::Value& playerInfo = report["PlayerInfo"];
  if (!playerInfo.isObject() && !playerInfo.isNull()) playerInfo = Json::Value(Json::objectValue);
  playerInfo["PhoneNumber"] = std::string(phoneText);
  playerInfo["Email"] = std::string(emailText);

  const std::string reportText = WriteCompactJson(report);

  // The secret goes after the text, with nothing between them.
  Md5Context context;
  Md5Init(context);
  Md5Update(context, reportText.data(), reportText.size());
  Md5Update(context, settings.signingSecret.data(), settings.signingSecret.size());
  const std::string checksum = DigestToHex(Md5Final(context));

  Json::Value envelope(Json::objectValue);
  envelope["data"] = reportText;
  envelope["checksum"] = checksum;
  const std::string envelopeText = WriteCompactJson(envelope);

  std::string url = settings.siteRoot;
  url += "pztest/?PhoneNumber=";
  url += UrlEncode(phoneText);
  url += "&Email=";
  url += UrlEncode(emailText);
  url += "&data=";
  url += UrlEncode(envelopeText);
  url += "&md=";
  url += std::to_string(randomNumber);
  return url;
}

std::string BuildSubmissionUrl(Json::Value& report, std::string_view phoneText, std::string_view emailText,
                               const Settings& settings) {
  return BuildSubmissionUrl(report, phoneText, emailText, settings,
                            TimeSeededRandomNumber(static_cast<std::int64_t>(std::time(nullptr))));
}

}  // namespace quellor
