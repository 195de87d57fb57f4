/*
 * Keeps machine counts by month, category and item, and submission counts by month, in PostgreSQL
 * tables. A trigger queues an arrival for each new submission, beside the queue of changes;
 * ApplyPending turns a batch of both into differences and adds them to the kept counts, while
 * Rebuild counts the stored submissions afresh and replaces them. Both do so in one transaction
 * under a common advisory lock, so the new counts and the deletion of what they came from commit
 * or roll back together. Load and Version read the result. Failed statements surface as
 * StoreUnavailable.
 */
#include "site/survey/PostgresSurveyStore.h"

#include <endian.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstring>

#include "site/Store.h"

namespace quellor::survey {
namespace {

using site::StoreUnavailable;

// The lock every applier and rebuild of every receiver takes: one per
// schema, so that stores side by side in one database (the tests') do not
// wait for each other. Another keeps receivers that start together from
// setting the survey's tables up at once.
constexpr char kSurveyLock[] = "726801, hashtext(current_schema())";

// Runs between the constructor's BEGIN and COMMIT, so the lock in its first statement is held
// until the tables are committed. That lock has a single bigint key, which cannot collide with the
// two-integer key of kSurveyLock. The table submission must exist already, since the trigger is
// attached to it. The trigger's INSERT is part of the submitting transaction, so an arrival
// becomes visible only together with its submission.
constexpr char kSchema[] = R"sql(
SELECT pg_advisory_xact_lock(7268011531);
CREATE TABLE IF NOT EXISTS survey_arrival (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  month text NOT NULL
);
CREATE OR REPLACE FUNCTION quellor_survey_arrival() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO survey_arrival (month) VALUES (NEW.month);
  RETURN NULL;
END
$$;
CREATE OR REPLACE TRIGGER survey_arrivals AFTER INSERT ON submission
  FOR EACH ROW EXECUTE FUNCTION quellor_survey_arrival();
CREATE TABLE IF NOT EXISTS survey_month (
  month text PRIMARY KEY,
  machines bigint NOT NULL,
  submissions bigint NOT NULL
);
CREATE TABLE IF NOT EXISTS survey_count (
  month text NOT NULL,
  category text NOT NULL,
  item text NOT NULL,
  machines bigint NOT NULL,
  PRIMARY KEY (month, category, item)
);
CREATE TABLE IF NOT EXISTS survey_state (
  name text PRIMARY KEY,
  value bigint NOT NULL
);
)sql";

// The order is that of Rows::ReportAt, which reads these seven by position; change both together.
// The prefix "s." needs a query that names submission s.
constexpr char kReportColumns[] =
    "s.os_caption, s.os_architecture, s.cpu_name, s.cpu_clock_mhz, s.logical_processors, s.memory_total, "
    "s.memory_modules";

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A result in binary form: bigint as 8 bytes, big-endian; text and bytea as
// their bytes.
class Rows {
 public:
  // Takes over the result, so the values read from it must be copied out, as Bytes does, before
  // the Rows object goes.
  explicit Rows(Result result) : m_result(std::move(result)) {}
  int Count() const { return PQntuples(m_result.get()); }
  bool IsNull(int row, int column) const { return PQgetisnull(m_result.get(), row, column) != 0; }
  std::string Bytes(int row, int column) const {
    return std::string(PQgetvalue(m_result.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(m_result.get(), row, column)));
  }
  std::optional<std::string> OptionalBytes(int row, int column) const {
    if (IsNull(row, column)) return std::nullopt;
    return Bytes(row, column);
  }
  // Any length but 8 counts as no value, so a column must be bigint or be cast to it: an int4
  // arrives as 4 bytes and a boolean as 1. The bytes 00 00 00 00 00 00 01 02 read as 258. They are
  // copied with memcpy because libpq's buffer need not be aligned for a 64-bit read.
  std::optional<std::int64_t> OptionalInteger(int row, int column) const {
    if (IsNull(row, column) || PQgetlength(m_result.get(), row, column) != 8) return std::nullopt;
    std::uint64_t bits = 0;
    std::memcpy(&bits, PQgetvalue(m_result.get(), row, column), 8);
    return static_cast<std::int64_t>(be64toh(bits));
  }
  // NULL and a value of the wrong width both read as 0; use OptionalInteger where that differs
  // from a real 0.
  std::int64_t Integer(int row, int column) const { return OptionalInteger(row, column).value_or(0); }

  // The report columns from column `first` on.
  SurveyReport ReportAt(int row, int first) const {
    // The adapters stay empty here: they are rows of another table, which Reports and CountAll
    // append afterwards.
    SurveyReport report;
    report.osCaption = OptionalBytes(row, first);
    report.osArchitecture = OptionalBytes(row, first + 1);
    report.cpuName = OptionalBytes(row, first + 2);
    report.cpuClockMhz = OptionalInteger(row, first + 3);
    report.logicalProcessors = OptionalInteger(row, first + 4);
    report.memoryTotal = OptionalInteger(row, first + 5);
    report.memoryModules = OptionalInteger(row, first + 6);
    return report;
  }

 private:
  Result m_result;
};

// A bigint[] parameter in PostgreSQL's text form: {1,2,3}.
std::string ArrayText(const std::vector<std::int64_t>& values) {
  std::string text = "{";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(values[i]);
  }
  return text + "}";
}

class PostgresSurveyStore final : public ISurveyStore {
 public:
  explicit PostgresSurveyStore(std::string uri) : m_uri(std::move(uri)) {
    m_connection = PQconnectdb(m_uri.c_str());
    if (PQstatus(m_connection) != CONNECTION_OK) Fail("could not connect");
    // "already exists, skipping" on every start is no news.
    Execute("SET client_min_messages = warning");
    // One string sent at once: PQexec runs the statements in turn and stops at the first that
    // fails, so the tables appear together or not at all.
    Execute((std::string("BEGIN;") + kSchema + "COMMIT;").c_str());
  }
  ~PostgresSurveyStore() override { PQfinish(m_connection); }

  bool RebuildIfNeeded() override {
    // A database without the "rules" row gives nullopt, which equals no version, so the first
    // start counts everything.
    if (State("rules") == kSurveyRulesVersion) return false;
    Rebuild();
    // Another receiver may have counted first; either way they are current.
    return true;
  }

  void Rebuild() override {
    // A session lock, taken before the snapshot: appliers skip while it is
    // held. The snapshot (REPEATABLE READ) is what gets counted and what
    // gets deleted of the pending changes and arrivals; what the receivers
    // commit meanwhile stays pending.
    Execute((std::string("SELECT pg_advisory_lock(") + kSurveyLock + ")").c_str());
    try {
      Execute("BEGIN ISOLATION LEVEL REPEATABLE READ");
      // The snapshot is taken by the transaction's first query, the one in LatestIds, so the
      // latest ids and the submissions that CountAll reads belong to the same moment.
      store::FreshCount counter(LatestIds());
      CountAll(counter);
      // Write adds to rows it finds, so the old counts must go first: 40 kept machines and 40
      // recounted ones would otherwise make 80.
      Execute(
          "DELETE FROM survey_count; DELETE FROM survey_month; DELETE FROM survey_change; "
          "DELETE FROM survey_arrival");
      Write(counter.Counts());
      // Set in the same transaction as the counts: a rebuild that fails leaves the old rules
      // version, and RebuildIfNeeded tries again.
      SetState("rules", kSurveyRulesVersion);
      BumpVersion();
      Execute("COMMIT");
    } catch (...) {
      // Plain PQexec, since Execute could throw here and replace the error being passed on. A
      // session lock outlives a rollback and needs its own unlock.
      Result(PQexec(m_connection, "ROLLBACK"));
      Result(PQexec(m_connection, (std::string("SELECT pg_advisory_unlock(") + kSurveyLock + ")").c_str()));
      throw;
    }
    // Released only after the commit, so the next holder of the lock starts from the new counts.
    Execute((std::string("SELECT pg_advisory_unlock(") + kSurveyLock + ")").c_str());
  }

  std::size_t ApplyPending(std::size_t limit) override {
    Execute("BEGIN");
    try {
      // Does not wait: while another process applies or rebuilds, this returns 0 and the pending
      // rows stay for a later round. The boolean is cast by way of int to bigint because Integer
      // would read its single byte as 0. The lock ends with the transaction, so there is no
      // unlock.
      const Rows locked = Query(std::string("SELECT pg_try_advisory_xact_lock(") + kSurveyLock + ")::int::bigint", {});
      if (locked.Integer(0, 0) == 0) {
        Execute("COMMIT");
        return 0;
      }
      // Takes the oldest changes, at most `limit`. RETURNING promises no order, hence the outer
      // ORDER BY. The deletion is undone by a rollback, which makes the changes pending again.
      const Rows taken = Query(
          "WITH taken AS (DELETE FROM survey_change WHERE sequence IN "
          "(SELECT sequence FROM survey_change ORDER BY sequence LIMIT $1::bigint) "
          "RETURNING sequence, month, added, removed) SELECT * FROM taken ORDER BY sequence",
          {std::to_string(limit)});
      std::vector<store::PendingChange> changes;
      for (int i = 0; i < taken.Count(); ++i) {
        changes.push_back({taken.Integer(i, 0), taken.Bytes(i, 1), taken.Integer(i, 2), taken.OptionalInteger(i, 3)});
      }
      SurveyAggregates counts = store::ChangeCounts(changes, Reports(store::ChangeIds(changes)), m_classifier);
      // Arrivals are not bound by `limit`: they need no reports read, only a number per month, so
      // whatever is queued is taken at once.
      const Rows arrivals = Query(
          "WITH gone AS (DELETE FROM survey_arrival RETURNING month) SELECT month, count(*) FROM gone GROUP BY month",
          {});
      std::size_t arrived = 0;
      for (int i = 0; i < arrivals.Count(); ++i) {
        counts.AddSubmissions(arrivals.Bytes(i, 0), arrivals.Integer(i, 1));
        arrived += static_cast<std::size_t>(arrivals.Integer(i, 1));
      }
      // Nothing was taken, so the version stays as it is; the COMMIT just ends the transaction and
      // frees the lock.
      if (changes.empty() && arrived == 0) {
        Execute("COMMIT");
        return 0;
      }
      Write(counts);
      // A difference of -1 on a row that holds 1 leaves 0, and such a row goes. A month stays as
      // long as either of its numbers is not 0.
      Execute(
          "DELETE FROM survey_count WHERE machines = 0; "
          "DELETE FROM survey_month WHERE machines = 0 AND submissions = 0");
      BumpVersion();
      Execute("COMMIT");
      // Can exceed `limit`: 20 changes and 7 arrivals give 27, even with a limit of 20.
      return changes.size() + arrived;
    } catch (...) {
      Result(PQexec(m_connection, "ROLLBACK"));
      throw;
    }
  }

  std::int64_t Version() override { return State("version").value_or(0); }

  SurveyAggregates Load() override {
    std::vector<store::MonthRow> months;
    std::vector<store::CountRow> counts;
    // Both queries read one snapshot; otherwise a commit between them could pair the old months
    // with the new counts.
    Execute("BEGIN ISOLATION LEVEL REPEATABLE READ");
    try {
      const Rows monthRows = Query("SELECT month, machines, submissions FROM survey_month", {});
      for (int i = 0; i < monthRows.Count(); ++i) {
        months.push_back({monthRows.Bytes(i, 0), monthRows.Integer(i, 1), monthRows.Integer(i, 2)});
      }
      const Rows countRows = Query("SELECT month, category, item, machines FROM survey_count", {});
      for (int i = 0; i < countRows.Count(); ++i) {
        counts.push_back(
            {countRows.Bytes(i, 0), countRows.Bytes(i, 1), countRows.Bytes(i, 2), countRows.Integer(i, 3)});
      }
      Execute("COMMIT");
    } catch (...) {
      Result(PQexec(m_connection, "ROLLBACK"));
      throw;
    }
    return store::FromRows(months, counts);
  }

 private:
  // Reads the connection's latest error, so call it before anything else is sent on that
  // connection.
  [[noreturn]] void Fail(const char* what) {
    // The server's message names no setting value; the URI is never part
    // of it.
    std::string detail = PQerrorMessage(m_connection);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
    throw StoreUnavailable(std::string("PostgreSQL: ") + what + (detail.empty() ? "" : ": " + detail));
  }

  void Reconnect() {
    // libpq marks a lost connection only when a statement runs into it. That statement throws, and
    // the next Execute or State resets the connection with its original parameters. Query and
    // Command do not reconnect, as they run inside a transaction that a new session would not
    // have.
    if (PQstatus(m_connection) != CONNECTION_OK) PQreset(m_connection);
  }

  void Execute(const char* sql) {
    Reconnect();
    // PQexec accepts several statements separated by semicolons but returns only the last one's
    // result; an error in an earlier one ends the string and is what comes back.
    Result result(PQexec(m_connection, sql));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("a survey statement failed");
  }

  Rows Query(const std::string& sql, const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    for (const std::string& parameter : parameters) values.push_back(parameter.c_str());
    // The parameters go as text with types left to the server, hence the ::bigint casts in the
    // SQL; the final 1 asks for the binary results that Rows decodes. Takes a single statement,
    // unlike Execute.
    Result result(PQexecParams(m_connection, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 1));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) Fail("a survey query failed");
    return Rows(std::move(result));
  }

  void Command(const std::string& sql, const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    for (const std::string& parameter : parameters) values.push_back(parameter.c_str());
    Result result(PQexecParams(m_connection, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 1));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("a survey statement failed");
  }

  std::optional<std::int64_t> State(const char* name) {
    // Called outside transactions too, by Version and RebuildIfNeeded, so it cannot rely on an
    // earlier Execute to have reconnected.
    Reconnect();
    const Rows rows = Query("SELECT value FROM survey_state WHERE name = $1", {name});
    if (rows.Count() == 0) return std::nullopt;
    return rows.Integer(0, 0);
  }
  void SetState(const char* name, std::int64_t value) {
    Command(
        "INSERT INTO survey_state (name, value) VALUES ($1, $2::bigint) ON CONFLICT (name) DO UPDATE SET value = "
        "excluded.value",
        {name, std::to_string(value)});
  }
  void BumpVersion() {
    // Starts at 1, as Version gives 0 when there is no row yet, so the first counts already show
    // as a change.
    Execute(
        "INSERT INTO survey_state (name, value) VALUES ('version', 1) ON CONFLICT (name) DO UPDATE SET value = "
        "survey_state.value + 1");
  }

  std::unordered_map<std::int64_t, SurveyReport> Reports(std::vector<std::int64_t> ids) {
    std::unordered_map<std::int64_t, SurveyReport> reports;
    if (ids.empty()) return reports;
    // An id can occur in several changes: 9, 4, 9 becomes 4, 9 and is sent as {4,9}. Ids without a
    // stored submission get no entry in the map.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    const std::string array = ArrayText(ids);
    const Rows rows = Query(
        std::string("SELECT s.id, ") + kReportColumns + " FROM submission s WHERE s.id = ANY($1::bigint[])", {array});
    for (int i = 0; i < rows.Count(); ++i) reports.emplace(rows.Integer(i, 0), rows.ReportAt(i, 1));
    // Ordered by position to keep the adapters in the report's order, which decides between
    // otherwise equal ones when the primary adapter is chosen.
    const Rows adapters = Query(
        "SELECT submission_id, caption, adapter_ram, video_memory_type FROM submission_adapter "
        "WHERE submission_id = ANY($1::bigint[]) ORDER BY submission_id, position",
        {array});
    for (int i = 0; i < adapters.Count(); ++i) {
      const auto found = reports.find(adapters.Integer(i, 0));
      if (found == reports.end()) continue;
      found->second.adapters.push_back(
          {adapters.OptionalBytes(i, 1), adapters.OptionalInteger(i, 2), adapters.OptionalInteger(i, 3)});
    }
    return reports;
  }

  // Every stored submission of the transaction's snapshot with its
  // adapters: two cursors in id order, read side by side a batch at a
  // time, no join.
  void CountAll(store::FreshCount& counter) {
    Execute((std::string("DECLARE survey_rows NO SCROLL CURSOR FOR SELECT s.id, s.month, (s.machine_id IS NOT "
                         "NULL)::int::bigint, ") +
             kReportColumns + " FROM submission s ORDER BY s.id")
                .c_str());
    Execute(
        "DECLARE survey_adapters NO SCROLL CURSOR FOR SELECT submission_id, caption, adapter_ram, "
        "video_memory_type FROM submission_adapter ORDER BY submission_id, position");
    // Both cursors rise by submission id, so one pass over each is enough. They live only within
    // the caller's transaction.
    Cursor adapters(*this, "survey_adapters");
    for (Cursor rows(*this, "survey_rows"); rows.Valid(); rows.Next()) {
      const std::int64_t id = rows->Integer(rows.Row(), 0);
      SurveyReport report = rows->ReportAt(rows.Row(), 3);
      while (adapters.Valid() && adapters->Integer(adapters.Row(), 0) < id) adapters.Next();
      // Adapters of ids below this one were passed over above. With submissions 5 and 8 and
      // adapters of 5, 5, 7 and 8, submission 5 gets two, the one of 7 is skipped, and 8 gets one.
      // A submission without adapters leaves the cursor where it is.
      while (adapters.Valid() && adapters->Integer(adapters.Row(), 0) == id) {
        const int row = adapters.Row();
        report.adapters.push_back(
            {adapters->OptionalBytes(row, 1), adapters->OptionalInteger(row, 2), adapters->OptionalInteger(row, 3)});
        adapters.Next();
      }
      counter.Add(id, rows->Bytes(rows.Row(), 1), rows->Integer(rows.Row(), 2) != 0, report);
    }
    Execute("CLOSE survey_rows; CLOSE survey_adapters");
  }

  // The rows of a cursor one at a time, fetched a batch at a time.
  class Cursor {
   public:
    Cursor(PostgresSurveyStore& store, std::string name) : m_store(store), m_name(std::move(name)) { Fetch(); }
    bool Valid() const { return m_row < m_rows->Count(); }
    int Row() const { return m_row; }
    const Rows* operator->() const { return &*m_rows; }
    void Next() {
      // An empty batch marks the end and is not fetched past: 45000 rows come as 20000, 20000,
      // 5000 and 0. Fetching replaces the batch, so nothing may still point into the previous one.
      if (++m_row >= m_rows->Count() && m_rows->Count() > 0) Fetch();
    }

   private:
    void Fetch() {
      m_rows.emplace(m_store.Query("FETCH 20000 FROM " + m_name, {}));
      m_row = 0;
    }
    PostgresSurveyStore& m_store;
    std::string m_name;
    std::optional<Rows> m_rows;
    int m_row = 0;
  };

  std::vector<std::int64_t> LatestIds() {
    const Rows rows = Query("SELECT submission_id FROM machine_month", {});
    std::vector<std::int64_t> ids;
    ids.reserve(static_cast<std::size_t>(rows.Count()));
    for (int i = 0; i < rows.Count(); ++i) ids.push_back(rows.Integer(i, 0));
    return ids;
  }

  // Adds the counts to the kept ones.
  void Write(const SurveyAggregates& counts) {
    std::vector<store::MonthRow> months;
    std::vector<store::CountRow> rows;
    store::ToRows(counts, months, rows);
    std::vector<std::vector<std::string>> values;
    for (const store::MonthRow& row : months) {
      values.push_back({row.month, std::to_string(row.machines), std::to_string(row.submissions)});
    }
    // The values stand in the order of the column list and of the casts; Upsert matches them by
    // position alone.
    Upsert("INSERT INTO survey_month (month, machines, submissions) VALUES ", {"", "::bigint", "::bigint"}, values,
           " ON CONFLICT (month) DO UPDATE SET machines = survey_month.machines + excluded.machines, "
           "submissions = survey_month.submissions + excluded.submissions");
    values.clear();
    for (const store::CountRow& row : rows) {
      values.push_back({row.month, row.category, row.item, std::to_string(row.machines)});
    }
    Upsert("INSERT INTO survey_count (month, category, item, machines) VALUES ", {"", "", "", "::bigint"}, values,
           " ON CONFLICT (month, category, item) DO UPDATE SET machines = survey_count.machines + excluded.machines");
  }

  // One statement per thousand rows: `insert` (ending in VALUES), a
  // parameter per value, each column's cast, then `conflict`.
  void Upsert(const char* insert, const std::vector<const char*>& casts,
              const std::vector<std::vector<std::string>>& rows, const char* conflict) {
    // Keeps a statement well below the protocol's 65535 parameters: four columns make 4000. 2500
    // rows take three statements, and no rows take none. PostgreSQL refuses to update one row
    // twice in a statement, so the rows must not repeat a key.
    constexpr std::size_t kRowsPerStatement = 1000;
    for (std::size_t start = 0; start < rows.size(); start += kRowsPerStatement) {
      std::string sql = insert;
      std::vector<std::string> parameters;
      for (std::size_t i = start; i < std::min(rows.size(), start + kRowsPerStatement); ++i) {
        sql += i > start ? ",(" : "(";
        for (std::size_t column = 0; column < casts.size(); ++column) {
          parameters.push_back(rows[i][column]);
          // Numbers run on across the rows, as the size after the push is the parameter's own: two
          // rows of survey_count give ($1,$2,$3,$4::bigint),($5,$6,$7,$8::bigint).
          sql += (column > 0 ? ",$" : "$") + std::to_string(parameters.size()) + casts[column];
        }
        sql += ")";
      }
      Command(sql + conflict, parameters);
    }
  }

  std::string m_uri;
  // Owned, and closed by the destructor. One connection carries one transaction at a time, so
  // calls on a store must not overlap.
  PGconn* m_connection = nullptr;
  // Kept between calls of ApplyPending, so a text seen in an earlier batch need not go through the
  // rules again.
  SurveyClassifier m_classifier;
};

}  // namespace

std::unique_ptr<ISurveyStore> OpenPostgresSurveyStore(const std::string& uri) {
  // Connects and sets up the tables before it returns, so an unreachable database throws
  // StoreUnavailable here.
  return std::make_unique<PostgresSurveyStore>(uri);
}

}  // namespace quellor::survey
