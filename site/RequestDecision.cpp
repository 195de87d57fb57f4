/*
 * Turns a method and a raw request target into a Decision: store a submission, show one of two
 * pages, or refuse with a reason. DecideRequest limits the length, cuts the target down to path
 * and query and routes by path; a GET of the submission path goes on to DecideSubmission. That one
 * checks query, fields, envelope, checksum and report in turn and returns at the first failure, so
 * a Submission is filled in only once they all hold. A refusal travels as an enumerator, and
 * TextOf alone turns it into status, name and line.
 */
#include "site/RequestDecision.h"

#include "site/JsonText.h"
#include "site/PlayerRules.h"
#include "site/QueryText.h"

namespace quellor::site {

namespace {

// The views point at string literals, so what ReasonName and ReasonLine return stays valid for the
// whole run.
struct RefusalText {
  int status;
  std::string_view name;
  std::string_view line;
};

// The byte limits are written out in the lines: 16384 is kMaxTargetBytes (16 * 1024) and 18432 is
// kMaxHeadBytes (18 * 1024), so a change to either constant needs its line changed too. A value
// outside the enumerators reaches the 500 at the end.
RefusalText TextOf(Refusal refusal) {
  switch (refusal) {
    case Refusal::kNone: return {200, "none", ""};
    case Refusal::kTargetTooLong: return {414, "target_too_long", "request target longer than 16384 bytes"};
    case Refusal::kNotFound: return {404, "not_found", "not found"};
    case Refusal::kMethodNotAllowed: return {405, "method_not_allowed", "method not allowed"};
    case Refusal::kMalformedQuery:
      return {400, "malformed_query", "parameters must be exactly PhoneNumber, Email, data, md in this order"};
    case Refusal::kBadEscape: return {400, "bad_escape", "a % escape without two hexadecimal digits"};
    case Refusal::kBadRandomNumber: return {400, "bad_md", "md is not a number from 0 to 32767"};
    case Refusal::kBadPhoneNumber: return {400, "bad_phone", "PhoneNumber breaks the phone rule"};
    case Refusal::kBadEmail: return {400, "bad_email", "Email breaks the e-mail rule"};
    case Refusal::kNotAnEnvelope:
      return {400, "bad_envelope", "data must be an object with checksum and data alone, both strings"};
    case Refusal::kBadChecksumText:
      return {400, "bad_checksum_text", "checksum is not 32 lowercase hexadecimal digits"};
    case Refusal::kWideEscape: return {400, "wide_escape", "an escape beyond one byte"};
    case Refusal::kChecksumMismatch: return {403, "checksum_mismatch", "checksum does not match"};
    case Refusal::kNoFinalLineFeed: return {400, "no_final_line_feed", "report text does not end in a line feed"};
    case Refusal::kReportNotJson: return {400, "report_not_json", "report text is not JSON"};
    case Refusal::kReportNotAnObject: return {400, "report_not_object", "report is not an object"};
    case Refusal::kNoPlayerInfo: return {400, "no_player_info", "report has no PlayerInfo object"};
    case Refusal::kPlayerInfoDiffers:
      return {400, "player_info_differs", "PlayerInfo differs from PhoneNumber and Email"};
    case Refusal::kHeadTooLarge: return {431, "head_too_large", "request line and headers longer than 18432 bytes"};
    case Refusal::kRateLimited: return {429, "rate_limited", "too many requests from this address; try again later"};
  }
  return {500, "unknown", "internal error"};
}

Decision Refuse(Refusal refusal) {
  Decision decision;
  decision.outcome = Outcome::kRefused;
  decision.refusal = refusal;
  return decision;
}

// True for empty text as well, so the callers test the length of 32 separately.
bool IsLowercaseHex(std::string_view text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The path of an absolute-form target ("http://host/path?query"), which a
// server must accept although proxies and browsers send the origin form.
std::string_view OriginForm(std::string_view target) {
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (target.starts_with(scheme)) {
      const std::size_t path = target.find_first_of("/?", scheme.size());
      if (path == std::string_view::npos) return "/";
      return target.substr(path);
    }
  }
  return target;
}

Decision DecideSubmission(std::string_view rawQuery, const SiteSettings& settings) {
  SubmissionQuery query;
  switch (ParseSubmissionQuery(rawQuery, query)) {
    case QueryError::kNone: break;
    case QueryError::kBadEscape: return Refuse(Refusal::kBadEscape);
    default: return Refuse(Refusal::kMalformedQuery);
  }
  // The cheap checks first, the digest and the parse after them.
  if (!IsRandomNumberText(query.md)) return Refuse(Refusal::kBadRandomNumber);
  if (!AcceptsPhoneNumber(query.phoneNumber)) return Refuse(Refusal::kBadPhoneNumber);
  if (!AcceptsEmail(query.email)) return Refuse(Refusal::kBadEmail);

  std::string checksum;
  std::string reportText;
  // The kWideEscape branch reads checksum too, so ParseEnvelope has to fill it before it reports
  // that error.
  switch (ParseEnvelope(query.data, checksum, reportText)) {
    case EnvelopeError::kNone: break;
    case EnvelopeError::kNotAnEnvelope: return Refuse(Refusal::kNotAnEnvelope);
    case EnvelopeError::kWideEscape:
      // A malformed checksum is the plainer reason where both hold.
      if (checksum.size() != 32 || !IsLowercaseHex(checksum)) return Refuse(Refusal::kBadChecksumText);
      return Refuse(Refusal::kWideEscape);
  }
  if (checksum.size() != 32 || !IsLowercaseHex(checksum)) return Refuse(Refusal::kBadChecksumText);
  // The secret follows the text, with nothing between them.
  if (!ConstantTimeEquals(Md5Hex(reportText, settings.signingSecret), checksum)) {
    return Refuse(Refusal::kChecksumMismatch);
  }
  // Tested after the checksum, so a text with a wrong checksum gets the 403 whatever its ending.
  if (!reportText.ends_with('\n')) return Refuse(Refusal::kNoFinalLineFeed);

  Json::Value report;
  // Compares the report with the query's phone number and e-mail, so it has to run before both are
  // moved into the submission below.
  switch (ReadReport(reportText, query.phoneNumber, query.email, report)) {
    case ReportError::kNone: break;
    case ReportError::kNotJson: return Refuse(Refusal::kReportNotJson);
    case ReportError::kNotAnObject: return Refuse(Refusal::kReportNotAnObject);
    case ReportError::kNoPlayerInfo: return Refuse(Refusal::kNoPlayerInfo);
    case ReportError::kPlayerInfoDiffers: return Refuse(Refusal::kPlayerInfoDiffers);
  }

  Decision decision;
  decision.outcome = Outcome::kStore;
  Submission& submission = decision.submission;
  // Taken over the undecoded bytes: queries that differ only in "%2b" against "%2B" decode alike
  // but get different keys.
  submission.requestKey = Sha256Of(rawQuery);
  submission.phoneNumber = std::move(query.phoneNumber);
  submission.email = std::move(query.email);
  // Without a disk serial machineId stays empty, and the submission is stored all the same.
  if (const std::optional<std::string> serial = DiskSerial(report)) {
    submission.machineId = HmacSha256(settings.machineKey, *serial);
  }
  submission.columns = ExtractColumns(report);
  submission.reportText = StoredReportText(report);
  return decision;
}

}  // namespace

int RefusalStatus(Refusal refusal) { return TextOf(refusal).status; }
std::string_view ReasonName(Refusal refusal) { return TextOf(refusal).name; }
std::string_view ReasonLine(Refusal refusal) { return TextOf(refusal).line; }

Decision DecideRequest(std::string_view method, std::string_view target, const SiteSettings& settings) {
  if (target.size() > kMaxTargetBytes) return Refuse(Refusal::kTargetTooLong);
  target = OriginForm(target);
  const std::size_t question = target.find('?');
  const std::string_view path = target.substr(0, question);
  const bool hasQuery = question != std::string_view::npos;
  const bool isGet = method == "GET";
  const bool isHead = method == "HEAD";

  const std::string_view root = settings.rootPath;
  const bool belowRoot = path.starts_with(root);
  // The comparisons below rely on a root that ends in a slash: "/quellor/pztest/" under
  // "/quellor/" leaves "pztest/". A path outside the root leaves rest empty too, so an empty rest
  // means the home page only together with belowRoot.
  const std::string_view rest = belowRoot ? path.substr(root.size()) : std::string_view();
  if (belowRoot && rest == "pztest/") {
    // Only a GET stores: a HEAD would store without anyone reading the answer.
    if (!isGet) return Refuse(Refusal::kMethodNotAllowed);
    return DecideSubmission(hasQuery ? target.substr(question + 1) : std::string_view(), settings);
  }
  Decision decision;
  // Neither page takes a query; even a bare "?" at the end makes it not found.
  if (belowRoot && !hasQuery && rest == "pztest/success.html") {
    decision.outcome = Outcome::kSuccessPage;
  } else if (belowRoot && !hasQuery && rest.empty()) {
    decision.outcome = Outcome::kHomePage;
  } else {
    decision = Refuse(Refusal::kNotFound);
  }
  // Replaces the result of the path lookup, so a POST to an unknown path gets 405, not 404. A HEAD
  // to one keeps its 404, with headOnly set.
  if (!isGet && !isHead) return Refuse(Refusal::kMethodNotAllowed);
  decision.headOnly = isHead;
  return decision;
}

}  // namespace quellor::site
