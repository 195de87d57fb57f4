#include "site/survey/SqliteSurveyStore.h"

#include <sqlite3.h>

#include "site/Store.h"

namespace quellor::survey {
namespace {

using site::StoreUnavailable;

// The survey's tables, beside the receiver's. survey_arrival counts every
// submission (survey_change only those that became a machine's latest).
constexpr char kSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS survey_arrival (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  month TEXT NOT NULL
);
CREATE TRIGGER IF NOT EXISTS survey_arrivals AFTER INSERT ON submission
BEGIN
  INSERT INTO survey_arrival (month) VALUES (NEW.month);
END;
CREATE TABLE IF NOT EXISTS survey_month (
  month TEXT PRIMARY KEY,
  machines INTEGER NOT NULL,
  submissions INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS survey_count (
  month TEXT NOT NULL,
  category TEXT NOT NULL,
  item TEXT NOT NULL,
  machines INTEGER NOT NULL,
  PRIMARY KEY (month, category, item)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS survey_state (
  name TEXT PRIMARY KEY,
  value INTEGER NOT NULL
) WITHOUT ROWID;
)sql";

constexpr char kReportColumns[] =
    "os_caption, os_architecture, cpu_name, cpu_clock_mhz, logical_processors, memory_total, memory_modules";

// One prepared statement; reset before each use.
class Query {
 public:
  Query(sqlite3* db, const char* sql) : m_db(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr) != SQLITE_OK) {
      throw StoreUnavailable(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
  }
  ~Query() { sqlite3_finalize(m_statement); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& Reset() {
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    return *this;
  }
  Query& Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(m_statement, index, value);
    return *this;
  }
  Query& Bind(int index, std::string_view text) {
    sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
  }
  // True while there is a row; throws when the statement fails.
  bool Step() {
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw StoreUnavailable(std::string("SQLite: ") + sqlite3_errmsg(m_db));
  }
  void Run() {
    while (Step()) {
    }
  }

  bool IsNull(int column) { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
  std::int64_t Integer(int column) { return sqlite3_column_int64(m_statement, column); }
  std::optional<std::int64_t> OptionalInteger(int column) {
    if (IsNull(column)) return std::nullopt;
    return Integer(column);
  }
  std::string Bytes(int column) {
    const void* data = sqlite3_column_blob(m_statement, column);
    return std::string(static_cast<const char*>(data),
                       static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
  }
  std::optional<std::string> OptionalBytes(int column) {
    if (IsNull(column)) return std::nullopt;
    return Bytes(column);
  }

 private:
  sqlite3* m_db;
  sqlite3_stmt* m_statement = nullptr;
};

// The report columns of a row whose first of them is column `first`.
SurveyReport ReportAt(Query& query, int first) {
  SurveyReport report;
  report.osCaption = query.OptionalBytes(first);
  report.osArchitecture = query.OptionalBytes(first + 1);
  report.cpuName = query.OptionalBytes(first + 2);
  report.cpuClockMhz = query.OptionalInteger(first + 3);
  report.logicalProcessors = query.OptionalInteger(first + 4);
  report.memoryTotal = query.OptionalInteger(first + 5);
  report.memoryModules = query.OptionalInteger(first + 6);
  return report;
}

class SqliteSurveyStore final : public ISurveyStore {
 public:
  explicit SqliteSurveyStore(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
      sqlite3_close(m_db);
      throw StoreUnavailable("SQLite: " + message);
    }
    // As long as the receiver waits for the writer's lock.
    sqlite3_busy_timeout(m_db, 5000);
    // The counts need no sync of their own (NORMAL): a power cut can take
    // back only the latest commits, counts and the deletion of what they
    // came from together, which the next round applies again; the
    // receiver's sync of the log after its own commits makes them durable
    // soon anyway. A sync here would only hold the writer's lock longer.
    Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    Execute("BEGIN IMMEDIATE;");
    Execute(kSchema);
    Execute("COMMIT;");
  }
  ~SqliteSurveyStore() override { sqlite3_close_v2(m_db); }

  bool RebuildIfNeeded() override {
    if (State("rules") == kSurveyRulesVersion) return false;
    Rebuild();
    return true;
  }

  void Rebuild() override {
    // Counted from a read snapshot (the receiver keeps writing), replaced
    // in a short write. The changes and arrivals up to the snapshot's last
    // are in the new counts; later ones stay pending. Should another
    // process have applied one of those later ones to the old counts in
    // the meantime, it would be lost: count again.
    for (;;) {
      std::optional<store::FreshCount> counter;
      Execute("BEGIN;");
      std::int64_t lastChange = 0;
      std::int64_t lastArrival = 0;
      try {
        lastChange = LastSequence("survey_change");
        lastArrival = LastSequence("survey_arrival");
        counter.emplace(LatestIds());
        CountAll(*counter);
        Execute("COMMIT;");
      } catch (...) {
        Execute("ROLLBACK;");
        throw;
      }
      Execute("BEGIN IMMEDIATE;");
      try {
        if (State("applied").value_or(0) > lastChange || State("arrived").value_or(0) > lastArrival) {
          Execute("ROLLBACK;");
          continue;
        }
        Execute("DELETE FROM survey_count; DELETE FROM survey_month;");
        Write(counter->Counts());
        Query(m_db, "DELETE FROM survey_change WHERE sequence <= ?").Bind(1, lastChange).Run();
        Query(m_db, "DELETE FROM survey_arrival WHERE id <= ?").Bind(1, lastArrival).Run();
        SetState("applied", lastChange);
        SetState("arrived", lastArrival);
        SetState("rules", kSurveyRulesVersion);
        SetState("version", State("version").value_or(0) + 1);
        Execute("COMMIT;");
        return;
      } catch (...) {
        Execute("ROLLBACK;");
        throw;
      }
    }
  }

  std::size_t ApplyPending(std::size_t limit) override {
    // Read and counted in a read transaction, which the receiver's writer
    // never waits for; the write lock is held only to add the counts and
    // delete what they came from. Should another process have applied or
    // rebuilt meanwhile (the state moved), nothing is written: the next
    // round reads again.
    Pending pending;
    Execute("BEGIN;");
    try {
      pending = ReadPending(limit);
      Execute("COMMIT;");
    } catch (...) {
      Rollback();
      throw;
    }
    if (pending.changes.empty() && pending.arrived == 0) return 0;
    SurveyAggregates counts = store::ChangeCounts(pending.changes, pending.reports, m_classifier);
    for (const auto& [month, submissions] : pending.arrivalsByMonth) counts.AddSubmissions(month, submissions);

    Execute("BEGIN IMMEDIATE;");
    try {
      if (State("applied").value_or(0) != pending.appliedBefore ||
          State("arrived").value_or(0) != pending.arrivedBefore) {
        Execute("ROLLBACK;");
        return 0;
      }
      Add(counts);
      if (!pending.changes.empty()) {
        Query(m_db, "DELETE FROM survey_change WHERE sequence <= ?").Bind(1, pending.changes.back().sequence).Run();
        SetState("applied", std::max(pending.appliedBefore, pending.changes.back().sequence));
      }
      if (pending.arrived > 0) {
        Query(m_db, "DELETE FROM survey_arrival WHERE id <= ?").Bind(1, pending.lastArrival).Run();
        SetState("arrived", std::max(pending.arrivedBefore, pending.lastArrival));
      }
      SetState("version", State("version").value_or(0) + 1);
      Execute("COMMIT;");
      return pending.changes.size() + pending.arrived;
    } catch (...) {
      Rollback();
      throw;
    }
  }

  std::int64_t Version() override { return State("version").value_or(0); }

  SurveyAggregates Load() override {
    std::vector<store::MonthRow> months;
    std::vector<store::CountRow> counts;
    Execute("BEGIN;");
    try {
      Query monthRows(m_db, "SELECT month, machines, submissions FROM survey_month");
      while (monthRows.Step()) months.push_back({monthRows.Bytes(0), monthRows.Integer(1), monthRows.Integer(2)});
      Query countRows(m_db, "SELECT month, category, item, machines FROM survey_count");
      while (countRows.Step()) {
        counts.push_back({countRows.Bytes(0), countRows.Bytes(1), countRows.Bytes(2), countRows.Integer(3)});
      }
      Execute("COMMIT;");
    } catch (...) {
      Execute("ROLLBACK;");
      throw;
    }
    return store::FromRows(months, counts);
  }

 private:
  void Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string text = message ? message : sqlite3_errmsg(m_db);
      sqlite3_free(message);
      throw StoreUnavailable("SQLite: " + text);
    }
  }

  void Rollback() noexcept { sqlite3_exec(m_db, "ROLLBACK;", nullptr, nullptr, nullptr); }

  // What one step applies: up to `limit` changes and `limit` arrivals, the
  // reports the changes name, and the state they were read under.
  struct Pending {
    std::int64_t appliedBefore = 0;
    std::int64_t arrivedBefore = 0;
    std::vector<store::PendingChange> changes;
    std::unordered_map<std::int64_t, SurveyReport> reports;
    std::vector<std::pair<std::string, std::int64_t>> arrivalsByMonth;
    std::size_t arrived = 0;
    std::int64_t lastArrival = 0;
  };

  Pending ReadPending(std::size_t limit) {
    Pending pending;
    pending.appliedBefore = State("applied").value_or(0);
    pending.arrivedBefore = State("arrived").value_or(0);
    Query select(m_db, "SELECT sequence, month, added, removed FROM survey_change ORDER BY sequence LIMIT ?");
    select.Bind(1, static_cast<std::int64_t>(limit));
    while (select.Step()) {
      pending.changes.push_back({select.Integer(0), select.Bytes(1), select.Integer(2), select.OptionalInteger(3)});
    }
    pending.reports = Reports(store::ChangeIds(pending.changes));
    Query last(m_db, "SELECT coalesce(max(id), 0) FROM (SELECT id FROM survey_arrival ORDER BY id LIMIT ?)");
    last.Bind(1, static_cast<std::int64_t>(limit));
    last.Step();
    pending.lastArrival = last.Integer(0);
    Query arrivals(m_db, "SELECT month, count(*) FROM survey_arrival WHERE id <= ? GROUP BY month");
    arrivals.Bind(1, pending.lastArrival);
    while (arrivals.Step()) {
      pending.arrivalsByMonth.emplace_back(arrivals.Bytes(0), arrivals.Integer(1));
      pending.arrived += static_cast<std::size_t>(arrivals.Integer(1));
    }
    return pending;
  }

  std::optional<std::int64_t> State(const char* name) {
    Query query(m_db, "SELECT value FROM survey_state WHERE name = ?");
    query.Bind(1, std::string_view(name));
    if (!query.Step()) return std::nullopt;
    return query.Integer(0);
  }
  void SetState(const char* name, std::int64_t value) {
    Query(m_db,
          "INSERT INTO survey_state (name, value) VALUES (?, ?) ON CONFLICT (name) DO UPDATE SET value = "
          "excluded.value")
        .Bind(1, std::string_view(name))
        .Bind(2, value)
        .Run();
  }

  // The last number AUTOINCREMENT gave out in the table: rows up to it are
  // all committed (SQLite has one writer), even those applied and deleted.
  std::int64_t LastSequence(const char* table) {
    Query query(m_db, "SELECT seq FROM sqlite_sequence WHERE name = ?");
    query.Bind(1, std::string_view(table));
    return query.Step() ? query.Integer(0) : 0;
  }

  std::unordered_map<std::int64_t, SurveyReport> Reports(const std::vector<std::int64_t>& ids) {
    std::unordered_map<std::int64_t, SurveyReport> reports;
    Query row(m_db, (std::string("SELECT ") + kReportColumns + " FROM submission WHERE id = ?").c_str());
    Query adapters(m_db,
                   "SELECT caption, adapter_ram, video_memory_type FROM submission_adapter WHERE submission_id = ? "
                   "ORDER BY position");
    for (std::int64_t id : ids) {
      if (reports.contains(id)) continue;
      row.Reset().Bind(1, id);
      if (!row.Step()) continue;
      SurveyReport report = ReportAt(row, 0);
      adapters.Reset().Bind(1, id);
      while (adapters.Step()) {
        report.adapters.push_back(
            {adapters.OptionalBytes(0), adapters.OptionalInteger(1), adapters.OptionalInteger(2)});
      }
      reports.emplace(id, std::move(report));
    }
    return reports;
  }

  std::vector<std::int64_t> LatestIds() {
    std::vector<std::int64_t> ids;
    Query query(m_db, "SELECT submission_id FROM machine_month");
    while (query.Step()) ids.push_back(query.Integer(0));
    return ids;
  }

  // Every stored submission, in id order, with its adapters: two ordered
  // reads side by side, no join.
  void CountAll(store::FreshCount& counter) {
    Query rows(m_db, (std::string("SELECT id, received_us, month, machine_id IS NOT NULL, ") + kReportColumns +
                      " FROM submission ORDER BY id")
                         .c_str());
    Query adapters(m_db,
                   "SELECT submission_id, caption, adapter_ram, video_memory_type FROM submission_adapter "
                   "ORDER BY submission_id, position");
    bool adapter = adapters.Step();
    while (rows.Step()) {
      const std::int64_t id = rows.Integer(0);
      SurveyReport report = ReportAt(rows, 4);
      while (adapter && adapters.Integer(0) < id) adapter = adapters.Step();
      while (adapter && adapters.Integer(0) == id) {
        report.adapters.push_back(
            {adapters.OptionalBytes(1), adapters.OptionalInteger(2), adapters.OptionalInteger(3)});
        adapter = adapters.Step();
      }
      counter.Add(id, rows.Bytes(2), rows.Integer(3) != 0, report);
    }
  }

  // Adds counts to the kept ones (ApplyPending) or, on empty tables, keeps
  // them (Rebuild); a count that reaches 0 goes.
  void Add(const SurveyAggregates& counts) {
    Write(counts);
    Execute(
        "DELETE FROM survey_count WHERE machines = 0;"
        "DELETE FROM survey_month WHERE machines = 0 AND submissions = 0;");
  }
  void Write(const SurveyAggregates& counts) {
    std::vector<store::MonthRow> months;
    std::vector<store::CountRow> rows;
    store::ToRows(counts, months, rows);
    Query month(m_db,
                "INSERT INTO survey_month (month, machines, submissions) VALUES (?, ?, ?) ON CONFLICT (month) DO "
                "UPDATE SET machines = machines + excluded.machines, submissions = submissions + excluded.submissions");
    for (const store::MonthRow& row : months) {
      month.Reset().Bind(1, row.month).Bind(2, row.machines).Bind(3, row.submissions).Run();
    }
    Query count(m_db,
                "INSERT INTO survey_count (month, category, item, machines) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (month, category, item) DO UPDATE SET machines = machines + excluded.machines");
    for (const store::CountRow& row : rows) {
      count.Reset().Bind(1, row.month).Bind(2, row.category).Bind(3, row.item).Bind(4, row.machines).Run();
    }
  }

  sqlite3* m_db = nullptr;
  SurveyClassifier m_classifier;
};

}  // namespace

std::unique_ptr<ISurveyStore> OpenSqliteSurveyStore(const std::string& path) {
  return std::make_unique<SqliteSurveyStore>(path);
}

}  // namespace quellor::survey
