/*
 * Keeps submissions in PostgreSQL through libpq, over one connection per store. The write path
 * builds every arrival's parameters, sends the prepared insert for each in one pipeline and maps
 * the answers back to the batch's order; PutBatch repeats the round when the server rolled it back
 * for a conflict between receivers. Reads and deletes go through Query. Failures leave as
 * StoreUnavailable, and a lost connection is closed so that the next call reconnects, sets up the
 * schema if needed and prepares the insert again.
 */
#include "site/PostgresStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "site/PostgresSchema.h"

namespace quellor::site {

namespace {

constexpr char kInsertName[] = "quellor_put";
// Must match the $1 to $19 of kPostgresInsert and the number of values InsertParameters adds.
constexpr int kInsertParameters = 19;

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A statement's parameters: bytes sent in binary (bytea), the rest as text;
// absent values are NULL.
class Parameters {
 public:
  void Binary(std::string_view bytes) { Add(std::string(bytes), 1); }
  void Binary(const Sha256& digest) { Binary(std::string_view(reinterpret_cast<const char*>(digest.data()), 32)); }
  void Binary(const std::optional<std::string>& bytes) { bytes ? Binary(std::string_view(*bytes)) : Null(); }
  void Text(std::string text) { Add(std::move(text), 0); }
  void Text(const std::optional<std::int64_t>& value) { value ? Text(std::to_string(*value)) : Null(); }
  void Null() { Add(std::nullopt, 0); }

  // Pointers into the values, valid while this object lives unchanged.
  void Finish() {
    // Finish has to run after the last value is added: a further one may move the strings, and
    // short strings keep their bytes inside the moved object.
    m_pointers.clear();
    m_lengths.clear();
    for (const std::optional<std::string>& value : m_values) {
      // A null pointer is how libpq is told NULL; an empty string has a non-null pointer and stays
      // an empty value.
      m_pointers.push_back(value ? value->data() : nullptr);
      m_lengths.push_back(value ? static_cast<int>(value->size()) : 0);
    }
  }
  const char* const* Values() const { return m_pointers.data(); }
  const int* Lengths() const { return m_lengths.data(); }
  const int* Formats() const { return m_formats.data(); }
  int Count() const { return static_cast<int>(m_values.size()); }

 private:
  void Add(std::optional<std::string> value, int format) {
    m_values.push_back(std::move(value));
    m_formats.push_back(format);
  }
  std::vector<std::optional<std::string>> m_values;
  std::vector<int> m_formats;
  std::vector<const char*> m_pointers;
  std::vector<int> m_lengths;
};

// An array literal of PostgreSQL's text form: {"4e56",NULL}.
template <typename Value, typename Write>
std::string ArrayLiteral(const std::vector<AdapterColumns>& adapters, Value value, Write write) {
  // No adapters gives "{}", from which unnest makes no rows.
  std::string literal = "{";
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    if (i > 0) literal += ',';
    const auto& element = value(adapters[i]);
    if (element) {
      write(literal, *element);
    } else {
      literal += "NULL";
    }
  }
  return literal + "}";
}

std::string HexText(std::string_view bytes) {
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    hex += kHexDigits[static_cast<unsigned char>(c) >> 4];
    hex += kHexDigits[static_cast<unsigned char>(c) & 0x0F];
  }
  return hex;
}

// The order of the calls is the statement's $1 to $19, so a call moved or left out shifts the
// later values to the wrong columns. For the same reason an absent value adds a NULL instead of
// nothing.
Parameters InsertParameters(const Arrival& arrival) {
  const Submission& submission = arrival.submission;
  const ReportColumns& columns = submission.columns;
  Parameters parameters;
  parameters.Binary(submission.requestKey);
  parameters.Text(std::to_string(arrival.receivedMicros));
  parameters.Text(MonthOf(arrival.receivedMicros));
  submission.machineId ? parameters.Binary(*submission.machineId) : parameters.Null();
  parameters.Binary(std::string_view(submission.reportText));
  parameters.Binary(columns.osCaption);
  parameters.Binary(columns.osArchitecture);
  parameters.Binary(columns.cpuName);
  parameters.Text(columns.cpuClockMhz);
  parameters.Text(columns.logicalProcessors);
  parameters.Text(columns.memoryTotal);
  parameters.Text(columns.memoryModules);
  parameters.Binary(columns.directxVersion);
  // The three arrays have one element per adapter, NULLs included, so unnest puts each adapter's
  // three values back into one row, and its place in the list becomes its position, counted from
  // 0.
  parameters.Text(ArrayLiteral(
      columns.adapters, [](const AdapterColumns& adapter) -> const auto& { return adapter.caption; },
      [](std::string& out, const std::string& caption) { out += '"' + HexText(caption) + '"'; }));
  const auto writeNumber = [](std::string& out, std::int64_t number) { out += std::to_string(number); };
  parameters.Text(ArrayLiteral(
      columns.adapters, [](const AdapterColumns& adapter) -> const auto& { return adapter.adapterRam; }, writeNumber));
  parameters.Text(ArrayLiteral(
      columns.adapters, [](const AdapterColumns& adapter) -> const auto& { return adapter.videoMemoryType; },
      writeNumber));
  parameters.Binary(std::string_view(submission.phoneNumber));
  parameters.Binary(std::string_view(submission.email));
  // ForgetEmail puts its argument through the same function, which is what lets it find this row.
  parameters.Binary(std::string_view(EmailKey(submission.email)));
  // The pointers outlive the return: moving a vector hands over its buffer, so the strings stay
  // where they are.
  parameters.Finish();
  return parameters;
}

std::optional<std::string> BytesAt(PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return std::nullopt;
  return std::string(PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
}

// Results come in binary: a bigint is eight bytes, most significant first.
std::optional<std::int64_t> IntegerAt(PGresult* result, int row, int column) {
  // Other widths come out as absent: an integer column has four bytes in binary, so queries read
  // through this function must select bigint.
  if (PQgetisnull(result, row, column) || PQgetlength(result, row, column) != 8) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(PQgetvalue(result, row, column));
  std::uint64_t value = 0;
  // Bytes 0 0 0 0 0 0 1 2 give 1 * 256 + 2 = 258; the final cast brings negative numbers back.
  for (int i = 0; i < 8; ++i) value = value << 8 | bytes[i];
  return static_cast<std::int64_t>(value);
}

bool IsRetryable(PGresult* result) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  // A deadlock between two receivers' batches, or a serialisation failure:
  // the transaction was rolled back whole and can simply run again.
  return state != nullptr && (std::strcmp(state, "40P01") == 0 || std::strcmp(state, "40001") == 0);
}

// Takes no lock, so one object serves one thread at a time. Each public call may replace the
// connection, so nothing outside may hold on to it.
class PostgresStore final : public ISubmissionStore {
 public:
  explicit PostgresStore(std::string uri) : m_uri(std::move(uri)) { Connect(); }
  ~PostgresStore() override {
    if (m_connection != nullptr) PQfinish(m_connection);
  }

  std::vector<PutResult> PutBatch(std::span<const Arrival> batch) override {
    // Attempts 0 to 4, so a batch runs at most five times. A retry follows only a transaction that
    // was rolled back whole, so nothing is stored twice.
    for (int attempt = 0;; ++attempt) {
      EnsureConnected();
      bool retry = false;
      std::vector<PutResult> results = TryPutBatch(batch, retry);
      if (!retry) return results;
      if (attempt == 4) throw StoreUnavailable("PostgreSQL: the batch kept meeting deadlocks");
    }
  }

  std::optional<StoredSubmission> FindSubmission(const Sha256& requestKey) override {
    Parameters parameters;
    parameters.Binary(requestKey);
    parameters.Finish();
    Result found = Query(
        "SELECT id, received_us, month, machine_id, report, os_caption, os_architecture, cpu_name, cpu_clock_mhz, "
        "logical_processors, memory_total, memory_modules, directx_version FROM submission WHERE request_key = $1",
        parameters);
    if (PQntuples(found.get()) == 0) return std::nullopt;
    PGresult* row = found.get();
    StoredSubmission stored;
    // The direct dereference relies on the schema: id and received_us are NOT NULL and bigint.
    stored.id = *IntegerAt(row, 0, 0);
    stored.receivedMicros = *IntegerAt(row, 0, 1);
    stored.month = BytesAt(row, 0, 2).value_or("");
    if (const std::optional<std::string> machine = BytesAt(row, 0, 3); machine && machine->size() == 32) {
      Sha256 digest;
      std::memcpy(digest.data(), machine->data(), 32);
      stored.machineId = digest;
    }
    stored.reportText = BytesAt(row, 0, 4).value_or("");
    ReportColumns& columns = stored.columns;
    columns.osCaption = BytesAt(row, 0, 5);
    columns.osArchitecture = BytesAt(row, 0, 6);
    columns.cpuName = BytesAt(row, 0, 7);
    columns.cpuClockMhz = IntegerAt(row, 0, 8);
    columns.logicalProcessors = IntegerAt(row, 0, 9);
    columns.memoryTotal = IntegerAt(row, 0, 10);
    columns.memoryModules = IntegerAt(row, 0, 11);
    columns.directxVersion = BytesAt(row, 0, 12);

    Parameters id;
    id.Text(std::to_string(stored.id));
    id.Finish();
    Result adapters = Query(
        "SELECT caption, adapter_ram, video_memory_type FROM submission_adapter WHERE submission_id = $1 "
        "ORDER BY position",
        id);
    for (int i = 0; i < PQntuples(adapters.get()); ++i) {
      columns.adapters.push_back(AdapterColumns{BytesAt(adapters.get(), i, 0), IntegerAt(adapters.get(), i, 1),
                                                IntegerAt(adapters.get(), i, 2)});
    }
    return stored;
  }

  std::int64_t CountSubmissions() override {
    Parameters none;
    none.Finish();
    Result count = Query("SELECT count(*) FROM submission", none);
    return IntegerAt(count.get(), 0, 0).value_or(0);
  }

  void ForEachContact(std::int64_t sinceMicros, const std::function<void(const ContactRow&)>& row) override {
    Parameters since;
    since.Text(std::to_string(sinceMicros));
    since.Finish();
    // FIXME: reads every matching row at once; a game with millions of
    // contacts would want a cursor here.
    Result rows = Query(
        "SELECT received_us, phone, email FROM contact WHERE received_us >= $1 ORDER BY received_us, submission_id",
        since);
    for (int i = 0; i < PQntuples(rows.get()); ++i) {
      row(ContactRow{*IntegerAt(rows.get(), i, 0), BytesAt(rows.get(), i, 1).value_or(""),
                     BytesAt(rows.get(), i, 2).value_or("")});
    }
  }

  std::int64_t ForgetEmail(std::string_view email) override {
    // Only the contact row goes; the submission and its report stay. The result is the number of
    // rows deleted.
    return Delete("DELETE FROM contact WHERE email_key = $1", EmailKey(email));
  }
  std::int64_t ForgetPhoneNumber(std::string_view phoneNumber) override {
    return Delete("DELETE FROM contact WHERE phone = $1", std::string(phoneNumber));
  }
  std::int64_t ForgetContactsBefore(std::int64_t micros) override {
    Parameters before;
    before.Text(std::to_string(micros));
    before.Finish();
    // The bound is exclusive: a contact received exactly at `micros` stays. A DELETE returns no
    // rows, hence the other expected status.
    Result deleted = Query("DELETE FROM contact WHERE received_us < $1", before, PGRES_COMMAND_OK);
    return std::stoll(PQcmdTuples(deleted.get()));
  }

  std::vector<SurveyChange> SurveyChanges(std::int64_t afterSequence, std::size_t limit) override {
    Parameters range;
    // The sequence is exclusive, so a caller passes the last one it has seen to get the next page.
    range.Text(std::to_string(afterSequence));
    range.Text(std::to_string(limit));
    range.Finish();
    Result rows = Query(
        "SELECT sequence, month, added, removed FROM survey_change WHERE sequence > $1 ORDER BY sequence LIMIT $2",
        range);
    std::vector<SurveyChange> changes;
    for (int i = 0; i < PQntuples(rows.get()); ++i) {
      // `removed` stays optional: the trigger sets it only when a newer submission replaces the
      // machine's earlier one of that month.
      changes.push_back(SurveyChange{*IntegerAt(rows.get(), i, 0), BytesAt(rows.get(), i, 1).value_or(""),
                                     *IntegerAt(rows.get(), i, 2), IntegerAt(rows.get(), i, 3)});
    }
    return changes;
  }

 private:
  void Connect() {
    if (m_connection != nullptr) PQfinish(m_connection);
    m_connection = PQconnectdb(m_uri.c_str());
    if (PQstatus(m_connection) != CONNECTION_OK) Fail("could not connect");
    // The schema's statements take locks on the tables that other receivers
    // write to: run them only where the schema is missing or older.
    Result version(PQexec(m_connection, "SELECT version FROM quellor_schema"));
    // Where the table is missing the query itself fails, which counts as not current just like
    // another version number.
    const bool current = PQresultStatus(version.get()) == PGRES_TUPLES_OK && PQntuples(version.get()) == 1 &&
                         std::atoi(PQgetvalue(version.get(), 0, 0)) == kPostgresSchemaVersion;
    if (!current) {
      // One transaction: the advisory lock taken inside it is held until the COMMIT, and a failing
      // statement leaves none of the schema behind.
      Result schema(PQexec(m_connection, (std::string("BEGIN;") + kPostgresSchema + "COMMIT;").c_str()));
      if (PQresultStatus(schema.get()) != PGRES_COMMAND_OK) Fail("could not set up the schema");
    }
    // A prepared statement lives in its session, so each new connection has to prepare it again.
    Result prepared(PQprepare(m_connection, kInsertName, kPostgresInsert, kInsertParameters, nullptr));
    if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) Fail("could not prepare the insert");
  }

  void EnsureConnected() {
    if (m_connection == nullptr || PQstatus(m_connection) != CONNECTION_OK) Connect();
  }

  [[noreturn]] void Fail(const char* what) {
    std::string message = std::string("PostgreSQL store: ") + what;
    if (m_connection != nullptr) {
      // libpq's message names host and port, never the password.
      std::string detail = PQerrorMessage(m_connection);
      while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
      if (!detail.empty()) message += ": " + detail;
      // Only a lost connection is closed here; after a mere query error it is kept. The message
      // was copied before this, because PQerrorMessage's text belongs to the connection.
      if (PQstatus(m_connection) != CONNECTION_OK) {
        PQfinish(m_connection);
        m_connection = nullptr;
      }
    }
    throw StoreUnavailable(message);
  }

  Result Query(const char* sql, const Parameters& parameters, ExecStatusType expected = PGRES_TUPLES_OK) {
    EnsureConnected();
    // The final 1 asks for binary results, which IntegerAt relies on. The parameters must have
    // been finished, or their pointers are not there yet.
    Result result(PQexecParams(m_connection, sql, parameters.Count(), nullptr, parameters.Values(),
                               parameters.Lengths(), parameters.Formats(), 1));
    if (PQresultStatus(result.get()) != expected) Fail("query failed");
    return result;
  }

  std::int64_t Delete(const char* sql, const std::string& key) {
    Parameters parameters;
    parameters.Binary(std::string_view(key));
    parameters.Finish();
    Result deleted = Query(sql, parameters, PGRES_COMMAND_OK);
    return std::stoll(PQcmdTuples(deleted.get()));
  }

  // One pipeline: every insert, then a sync, which commits them as one
  // implicit transaction (or rolls all back when one fails). The inserts go
  // in the order of their machines: each locks its machine's row of the
  // month until the commit, and writers that lock the same rows in the same
  // order wait for each other instead of deadlocking (which PostgreSQL
  // notices only after a second).
  std::vector<PutResult> TryPutBatch(std::span<const Arrival> batch, bool& retry) {
    // A request twice in one batch (a retry close behind its original) is
    // the later one's duplicate, as it would be a batch later.
    std::vector<std::size_t> order;
    std::set<Sha256> keys;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (keys.insert(batch[i].submission.requestKey).second) order.push_back(i);
    }
    // Arrivals without a machine sort first, an empty optional being less than any digest; the
    // stable sort keeps the batch's order among one machine's arrivals.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return batch[a].submission.machineId < batch[b].submission.machineId;
    });
    std::vector<Parameters> parameters;
    parameters.reserve(batch.size());
    for (const std::size_t i : order) parameters.push_back(InsertParameters(batch[i]));
    if (PQenterPipelineMode(m_connection) != 1) Fail("could not start a pipeline");
    bool sent = true;
    for (const Parameters& p : parameters) {
      // Once one send fails the rest are skipped, the sync too, and control falls through to
      // closing the connection below.
      sent = sent &&
             PQsendQueryPrepared(m_connection, kInsertName, p.Count(), p.Values(), p.Lengths(), p.Formats(), 0) == 1;
    }
    sent = sent && PQpipelineSync(m_connection) == 1;

    // Starting as duplicates answers the requests left out of `order`: for keys A, B, A only 0 and
    // 1 are sent, and results[2] stays kDuplicate.
    std::vector<PutResult> results(batch.size(), PutResult::kDuplicate);
    bool failed = !sent;
    for (std::size_t i = 0; sent && i < order.size(); ++i) {
      Result result(PQgetResult(m_connection));
      if (!result) {
        failed = true;
        break;
      }
      if (PQresultStatus(result.get()) == PGRES_TUPLES_OK) {
        // order[i] leads from the sorted place back to the batch's. The statement returns one row
        // for a new submission and none for a request key already stored.
        results[order[i]] = PQntuples(result.get()) == 1 ? PutResult::kStored : PutResult::kDuplicate;
      } else {
        failed = true;
        // The queries after the failing one come back merely as aborted, so a true found earlier
        // must not be overwritten.
        retry = retry || IsRetryable(result.get());
      }
      // Each query's results end with a null.
      while (Result rest{PQgetResult(m_connection)}) {
      }
    }
    // The sync's own result says the transaction is over.
    bool synced = false;
    while (sent) {
      Result result(PQgetResult(m_connection));
      if (!result) break;
      if (PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC) {
        synced = true;
        break;
      }
    }
    // Without the sync's result nothing says whether the transaction committed, so the connection
    // is closed and the batch reported as not taken. If it did commit, sending it again meets the
    // stored request keys and answers kDuplicate.
    if (PQexitPipelineMode(m_connection) != 1 || !synced) {
      PQfinish(m_connection);
      m_connection = nullptr;
      throw StoreUnavailable("PostgreSQL store: the connection was lost during a batch");
    }
    // The whole batch was rolled back; throwing lets the group committer try each arrival alone.
    if (failed && !retry) Fail("the batch was not stored");
    // The empty vector is not read: PutBatch sees `retry` and runs the batch again.
    if (failed) return {};
    return results;
  }

  std::string m_uri;
  // Owned here; null before the first connection and after a lost one was closed.
  PGconn* m_connection = nullptr;
};

}  // namespace

std::unique_ptr<ISubmissionStore> OpenPostgresStore(const std::string& uri) {
  // The constructor connects before this returns, so an unreachable server shows as
  // StoreUnavailable from here.
  return std::make_unique<PostgresStore>(uri);
}

}  // namespace quellor::site
