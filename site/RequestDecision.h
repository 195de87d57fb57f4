#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "site/Digest.h"
#include "site/Report.h"
#include "site/SiteSettings.h"

namespace quellor::site {

// Longest request target (path and query) the site reads. The tool's is 1.2
// to 2.7 KB; one with a 254-character address and eight adapters stays far
// below this.
inline constexpr std::size_t kMaxTargetBytes = 16 * 1024;
// Longest request head (request line and headers) the site reads: a target
// of the longest with a browser's headers, and more.
inline constexpr std::size_t kMaxHeadBytes = 18 * 1024;

// Why a request is refused. Each has its status, a name for the metrics and
// one line for the body (ReasonName, ReasonLine).
enum class Refusal {
  kNone,
  kTargetTooLong,      // 414
  kNotFound,           // 404
  kMethodNotAllowed,   // 405
  kMalformedQuery,     // 400: not exactly PhoneNumber, Email, data, md in this order, each once
  kBadEscape,          // 400: a "%" without two hexadecimal digits
  kBadRandomNumber,    // 400: md is not 0..32767
  kBadPhoneNumber,     // 400
  kBadEmail,           // 400
  kNotAnEnvelope,      // 400: data is not {"checksum":..,"data":..}
  kBadChecksumText,    // 400: not 32 lowercase hexadecimal digits
  kWideEscape,         // 400: an escape that is not one byte
  kChecksumMismatch,   // 403
  kNoFinalLineFeed,    // 400
  kReportNotJson,      // 400
  kReportNotAnObject,  // 400
  kNoPlayerInfo,       // 400
  kPlayerInfoDiffers,  // 400
  kHeadTooLarge,       // 431, decided by the HTTP layer
  kRateLimited,        // 429, decided by the HTTP layer
};

int RefusalStatus(Refusal refusal);
std::string_view ReasonName(Refusal refusal);
std::string_view ReasonLine(Refusal refusal);

// Everything the store keeps of one accepted request.
struct Submission {
  Sha256 requestKey{};              // SHA-256 of the raw query: a retry is byte-identical
  std::string phoneNumber;          // personal: the contact table alone
  std::string email;                // personal: the contact table alone
  std::optional<Sha256> machineId;  // HMAC-SHA256 of the disk serial under the machine key
  std::string reportText;           // StoredReportText: no contact, no serial
  ReportColumns columns;
};

enum class Outcome {
  kStore,        // store the submission, then 302 to the success page
  kSuccessPage,  // 200
  kHomePage,     // 200
  kRefused,      // RefusalStatus(refusal)
};

struct Decision {
  Outcome outcome = Outcome::kRefused;
  Refusal refusal = Refusal::kNone;
  bool headOnly = false;  // HEAD: the page's headers without its body
  Submission submission;  // for kStore
};

// Decides a request from its method and its raw target (path and query as
// the request line carries them, nothing decoded) alone: no clock, no store,
// no I/O.
Decision DecideRequest(std::string_view method, std::string_view target, const SiteSettings& settings);

}  // namespace quellor::site
