// A whole request from a fuzzed report, phone and e-mail text, taken apart
// again: the query decodes to the three texts and the number, the envelope
// parses, its checksum is OpenSSL's MD5 of the report text and the secret,
// and the report text is the input report plus "PlayerInfo".

#include "submit/CompactJsonWriter.h"
#include "submit/SubmissionRequest.h"

#include <json/reader.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

bool Parse(std::string_view text, Json::Value& value) {
  Json::CharReaderBuilder builder;
  builder["stackLimit"] = 200;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  try {
    return reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
  } catch (const std::exception&) {
    return false;
  }
}

std::string Decode(std::string_view encoded) {
  std::string decoded;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '+') {
      decoded.push_back(' ');
    } else if (encoded[i] == '%' && i + 2 < encoded.size()) {
      decoded.push_back(static_cast<char>(std::stoi(std::string(encoded.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      decoded.push_back(encoded[i]);
    }
  }
  return decoded;
}

std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    const unsigned char byte = digest[i];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  // phone "\n" e-mail "\n" report: the fields are short, the report is JSON.
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t first = input.find('\n');
  const size_t second = first == std::string_view::npos ? first : input.find('\n', first + 1);
  if (second == std::string_view::npos) return 0;
  const std::string phone(input.substr(0, first));
  const std::string email(input.substr(first + 1, second - first - 1));
  Json::Value report;
  if (!Parse(input.substr(second + 1), report)) return 0;

  const quellor::Settings settings{"http://quellor.test/", "TestSecret0123456789abcdefghijkl"};
  Json::Value expected = report;
  if (!expected.isObject() && !expected.isNull()) expected = Json::Value(Json::objectValue);
  if (!expected["PlayerInfo"].isObject()) expected["PlayerInfo"] = Json::Value(Json::objectValue);
  expected["PlayerInfo"]["PhoneNumber"] = phone;
  expected["PlayerInfo"]["Email"] = email;

  const std::string url = quellor::BuildSubmissionUrl(report, phone, email, settings, 4242);
  constexpr std::string_view kStart = "http://quellor.test/pztest/?PhoneNumber=";
  if (!std::string_view(url).starts_with(kStart)) std::abort();
  const std::string_view query = std::string_view(url).substr(kStart.size());
  const size_t email_at = query.find("&Email=");
  const size_t data_at = query.find("&data=");
  const size_t md_at = query.find("&md=");
  if (email_at == std::string_view::npos || data_at == std::string_view::npos || md_at == std::string_view::npos ||
      query.substr(md_at) != "&md=4242") {
    std::abort();
  }
  if (Decode(query.substr(0, email_at)) != phone) std::abort();
  if (Decode(query.substr(email_at + 7, data_at - email_at - 7)) != email) std::abort();

  Json::Value envelope;
  if (!Parse(Decode(query.substr(data_at + 6, md_at - data_at - 6)), envelope)) std::abort();
  if (envelope.size() != 2 || !envelope["checksum"].isString() || !envelope["data"].isString()) {
    std::abort();
  }
  const std::string reportText = envelope["data"].asString();
  if (envelope["checksum"].asString() != Md5Hex(reportText + settings.signingSecret)) std::abort();
  if (reportText != quellor::WriteCompactJson(expected)) std::abort();
  return 0;
}
