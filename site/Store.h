#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "site/RequestDecision.h"
#include "site/UtcTime.h"

namespace quellor::site {

// One accepted request on its way into the store.
struct Arrival {
  Submission submission;
  std::int64_t receivedMicros = 0;  // UTC, microseconds since 1970
};

enum class PutResult { kStored, kDuplicate };

// A row of the contact table, for the game's staff (`quellor-site contacts`).
struct ContactRow {
  std::int64_t receivedMicros = 0;
  std::string phoneNumber;
  std::string email;
};

// A stored submission as the survey reads it back.
struct StoredSubmission {
  std::int64_t id = 0;
  std::int64_t receivedMicros = 0;
  std::string month;  // "YYYY-MM", UTC
  std::optional<Sha256> machineId;
  std::string reportText;
  ReportColumns columns;
};

// One step of the survey's counting. A machine counts once a month, with its
// latest submission of that month; every stored submission that becomes a
// machine's latest adds a change: `added` counts from now on, `removed` (the
// machine's earlier latest of that month, if any) no longer does. A
// submission without a machine id counts by itself. The survey applies the
// changes in sequence order to counts it keeps, and deletes what it applied
// in the same transaction, so nothing is counted twice or missed, whatever
// order concurrent receivers commit in.
struct SurveyChange {
  std::int64_t sequence = 0;
  std::string month;
  std::int64_t added = 0;
  std::optional<std::int64_t> removed;
};

// The store was not reachable or did not take the write: nothing of the
// batch is kept, and the site answers 503. The message names no setting
// value (a PostgreSQL address can carry a password).
class StoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where everything the site accepts is kept. One object serves one thread at
// a time; the receiver gives each writer thread its own.
class ISubmissionStore {
 public:
  virtual ~ISubmissionStore() = default;

  // Stores the batch in one transaction, committed durably before it
  // returns; a submission whose request key is stored already (a retry) is a
  // duplicate and changes nothing. Throws StoreUnavailable, keeping nothing.
  virtual std::vector<PutResult> PutBatch(std::span<const Arrival> batch) = 0;

  virtual std::optional<StoredSubmission> FindSubmission(const Sha256& requestKey) = 0;
  virtual std::int64_t CountSubmissions() = 0;

  // Contact rows received at or after `sinceMicros`, oldest first.
  virtual void ForEachContact(std::int64_t sinceMicros, const std::function<void(const ContactRow&)>& row) = 0;
  // Deletes contact rows; each returns how many. E-mail addresses match
  // without regard to ASCII case, phone numbers exactly.
  virtual std::int64_t ForgetEmail(std::string_view email) = 0;
  virtual std::int64_t ForgetPhoneNumber(std::string_view phoneNumber) = 0;
  virtual std::int64_t ForgetContactsBefore(std::int64_t micros) = 0;

  // The survey's pending changes after `afterSequence`, in order.
  virtual std::vector<SurveyChange> SurveyChanges(std::int64_t afterSequence, std::size_t limit) = 0;
};

// Opens "sqlite:PATH" or "postgresql://..." (also "postgres://"), creating
// the schema when it is missing. Throws std::invalid_argument for a URI of
// neither form and StoreUnavailable when the store cannot be opened.
std::unique_ptr<ISubmissionStore> OpenStore(std::string_view uri);

// The e-mail address as the contact table matches it: ASCII letters lowered.
std::string EmailKey(std::string_view email);

}  // namespace quellor::site
