// The site's decision over fuzzed requests. The first byte chooses what the
// rest is: a whole request target; the query of a submission; or a phone
// line, an e-mail line and a report text that the harness signs with the
// site's secret, so that the fuzzer gets past the checksum to the report's
// parser. Whatever the input, the decision never crashes, and what it would
// store holds neither the player's texts nor the serial in its report text.

#include <json/reader.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "site/Digest.h"
#include "site/RequestDecision.h"
#include "submit/CompactJsonWriter.h"
#include "submit/SubmissionRequest.h"

namespace {

using namespace quellor;
using namespace quellor::site;

const SiteSettings& FuzzSettings() {
  static const SiteSettings settings =
      MakeSiteSettings("http://127.0.0.1/", "FuzzFuzzFuzzFuzzFuzzFuzzFuzz0123", "a machine key of thirty-two bytes");
  return settings;
}

std::string SignedTarget(std::string_view input) {
  const std::size_t first = input.find('\n');
  const std::size_t second = first == std::string_view::npos ? first : input.find('\n', first + 1);
  if (second == std::string_view::npos) return std::string(input);
  const std::string phone(input.substr(0, first));
  const std::string email(input.substr(first + 1, second - first - 1));
  const std::string report(input.substr(second + 1));
  Json::Value envelope(Json::objectValue);
  envelope["data"] = report;
  envelope["checksum"] = Md5Hex(report, FuzzSettings().signingSecret);
  return "/pztest/?PhoneNumber=" + UrlEncode(phone) + "&Email=" + UrlEncode(email) +
         "&data=" + UrlEncode(WriteCompactJson(envelope)) + "&md=1";
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string target;
  switch (data[0] % 3) {
    case 0: target = std::string(rest); break;
    case 1: target = "/pztest/?" + std::string(rest); break;
    default: target = SignedTarget(rest); break;
  }
  const Decision decision = DecideRequest(data[0] & 0x80 ? "HEAD" : "GET", target, FuzzSettings());
  if (decision.outcome != Outcome::kStore) {
    Check(decision.outcome != Outcome::kRefused || RefusalStatus(decision.refusal) >= 400);
    return 0;
  }
  const Submission& submission = decision.submission;
  Check(submission.requestKey == Sha256Of(std::string_view(target).substr(target.find('?') + 1)));
  Json::Value stored;
  Check(Json::Reader().parse(submission.reportText, stored));
  Check(stored.isObject() && !stored.isMember("PlayerInfo"));
  Check(!stored.isMember("DiskDriver") || !stored["DiskDriver"].isObject() ||
        !stored["DiskDriver"].isMember("SerialNumber"));
  return 0;
}
