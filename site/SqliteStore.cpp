/*
 * Keeps submissions, their adapters and contacts in one SQLite file, over a single connection that
 * is opened on demand. A batch runs as one transaction: Put inserts the submission first, whose
 * trigger updates the survey's tables, and then the rows that hang on its id. Four statements stay
 * prepared for as long as the connection lives; the other queries prepare theirs per call. When a
 * batch fails the connection is dropped, and the next call opens another. After a commit that
 * wrote to the log, SQLite's hook passes the log's length to the LogCheckpointer.
 */
#include "site/SqliteStore.h"

#include <sqlite3.h>

#include <cstring>

#include "site/SqliteCheckpoint.h"

namespace quellor::site {

namespace {

// The schema. Text from reports is BLOB: the player's code page, not UTF-8.
// The contact table has no index on phone or address: every submission
// would pay for them, and only the rare `forget` reads by them (a scan).
constexpr char kSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS submission (
  id INTEGER PRIMARY KEY,
  request_key BLOB NOT NULL UNIQUE,
  received_us INTEGER NOT NULL,
  month TEXT NOT NULL,
  machine_id BLOB,
  report BLOB NOT NULL,
  os_caption BLOB,
  os_architecture BLOB,
  cpu_name BLOB,
  cpu_clock_mhz INTEGER,
  logical_processors INTEGER,
  memory_total INTEGER,
  memory_modules INTEGER,
  directx_version BLOB
);
CREATE TABLE IF NOT EXISTS submission_adapter (
  submission_id INTEGER NOT NULL REFERENCES submission (id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  caption BLOB,
  adapter_ram INTEGER,
  video_memory_type INTEGER,
  PRIMARY KEY (submission_id, position)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS contact (
  submission_id INTEGER PRIMARY KEY REFERENCES submission (id) ON DELETE CASCADE,
  received_us INTEGER NOT NULL,
  phone BLOB NOT NULL,
  email BLOB NOT NULL,
  email_key BLOB NOT NULL
);
CREATE INDEX IF NOT EXISTS contact_received ON contact (received_us);
CREATE TABLE IF NOT EXISTS machine_month (
  month TEXT NOT NULL,
  machine_id BLOB NOT NULL,
  submission_id INTEGER NOT NULL,
  received_us INTEGER NOT NULL,
  PRIMARY KEY (month, machine_id)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS survey_change (
  sequence INTEGER PRIMARY KEY AUTOINCREMENT,
  month TEXT NOT NULL,
  added INTEGER NOT NULL,
  removed INTEGER
);
CREATE TRIGGER IF NOT EXISTS submission_counts AFTER INSERT ON submission
BEGIN
  INSERT INTO survey_change (month, added, removed)
    SELECT NEW.month, NEW.id, NULL WHERE NEW.machine_id IS NULL;
  INSERT INTO survey_change (month, added, removed)
    SELECT NEW.month, NEW.id,
           (SELECT submission_id FROM machine_month WHERE month = NEW.month AND machine_id = NEW.machine_id)
    WHERE NEW.machine_id IS NOT NULL AND NOT EXISTS (
      SELECT 1 FROM machine_month
      WHERE month = NEW.month AND machine_id = NEW.machine_id
        AND (received_us > NEW.received_us OR (received_us = NEW.received_us AND submission_id > NEW.id)));
  INSERT INTO machine_month (month, machine_id, submission_id, received_us)
    SELECT NEW.month, NEW.machine_id, NEW.id, NEW.received_us WHERE NEW.machine_id IS NOT NULL
    ON CONFLICT (month, machine_id) DO UPDATE
      SET submission_id = excluded.submission_id, received_us = excluded.received_us
      WHERE excluded.received_us > machine_month.received_us
         OR (excluded.received_us = machine_month.received_us AND excluded.submission_id > machine_month.submission_id);
END;
)sql";

// FindSubmission reads these by position, id at 0 to directx_version at 12, so a change of order
// or a new column must be made there too. The INSERT counts differently: its parameters start at 1
// with request_key.
constexpr char kSubmissionColumns[] =
    "id, received_us, month, machine_id, report, os_caption, os_architecture, cpu_name, cpu_clock_mhz, "
    "logical_processors, memory_total, memory_modules, directx_version";

// Owns one prepared statement and finalizes it at the end of its scope, also when an exception
// passes through. Parameters are numbered from 1, result columns from 0. It cannot be copied,
// since two owners would finalize the same statement twice.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr) != SQLITE_OK) {
      throw StoreUnavailable(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(m_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() { return m_statement; }
  // Readies the statement for another run. sqlite3_reset alone keeps the old bindings, and the
  // optional overloads of Bind skip an absent value, so without the clearing a submission with no
  // cpu_name would be stored with the previous one's.
  void Reset() {
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
  }
  void Bind(int index, std::int64_t value) { sqlite3_bind_int64(m_statement, index, value); }
  // Binds a BLOB. A null pointer would bind SQL NULL, which the NOT NULL columns refuse, hence the
  // "" for empty bytes. SQLITE_TRANSIENT makes SQLite take its own copy, so callers may pass
  // temporaries. A std::string has to be wrapped in a string_view by the caller: it converts
  // equally well to the optional overload, and the call would be ambiguous.
  void Bind(int index, std::string_view bytes) {
    sqlite3_bind_blob64(m_statement, index, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  }
  // For the TEXT column month. SQLite never finds a BLOB equal to a TEXT, so a month bound with
  // Bind would not match months stored as text.
  void BindText(int index, std::string_view text) {
    sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  // An absent value stays unbound, which SQLite reads as NULL; this relies on Reset having cleared
  // the earlier bindings.
  void Bind(int index, const std::optional<std::string>& bytes) {
    if (bytes) Bind(index, std::string_view(*bytes));
  }
  void Bind(int index, const std::optional<std::int64_t>& value) {
    if (value) Bind(index, *value);
  }
  void Bind(int index, const Sha256& digest) {
    Bind(index, std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  }

  // Returns a copy, because SQLite's buffer is valid only until the next step, reset or finalize.
  // NULL gives nullopt and a zero-length value an empty string, so the two stay distinct.
  std::optional<std::string> Bytes(int column) {
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL) return std::nullopt;
    const void* data = sqlite3_column_blob(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
  }
  std::optional<std::int64_t> Integer(int column) {
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(m_statement, column);
  }

 private:
  sqlite3_stmt* m_statement = nullptr;
};

// A NULL or a blob of another length gives nullopt; the memcpy would read past the end of a
// shorter one.
std::optional<Sha256> DigestOf(const std::optional<std::string>& bytes) {
  if (!bytes || bytes->size() != Sha256{}.size()) return std::nullopt;
  Sha256 digest;
  std::memcpy(digest.data(), bytes->data(), digest.size());
  return digest;
}

// One object serves one thread at a time: the connection is opened with SQLITE_OPEN_NOMUTEX and so
// takes no lock of its own. Each public method opens the connection first if an earlier failure
// closed it.
class SqliteStore final : public ISubmissionStore {
 public:
  // If Open throws here the destructor does not run, which is why Open cleans up after itself.
  explicit SqliteStore(const std::string& path) : m_path(path) { Open(); }
  ~SqliteStore() override { Close(); }

  std::vector<PutResult> PutBatch(std::span<const Arrival> batch) override {
    if (m_db == nullptr) Open();
    std::vector<PutResult> results;
    try {
      // IMMEDIATE takes the write lock at once, so a wait for another writer happens here, before
      // a row is inserted, and not halfway through the batch.
      Execute("BEGIN IMMEDIATE");
      // Results keep the batch's order. Of two arrivals with the same key in one batch, the first
      // is stored and the second is a duplicate, as it sees the first one's row.
      for (const Arrival& arrival : batch) results.push_back(Put(arrival));
      Execute("COMMIT");
    } catch (const StoreUnavailable&) {
      // Some errors make SQLite roll back by itself, after which autocommit is on again and there
      // is nothing to undo. The plain sqlite3_exec ignores a failing ROLLBACK, so the first error
      // is the one rethrown.
      if (m_db != nullptr && !sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
      // After a failed write (a full disk, an I/O error) the next batch
      // starts from a fresh connection.
      Close();
      throw;
    }
    return results;
  }

  std::optional<StoredSubmission> FindSubmission(const Sha256& requestKey) override {
    if (m_db == nullptr) Open();
    Statement& find = *m_find;
    find.Reset();
    find.Bind(1, requestKey);
    if (Step(find) != SQLITE_ROW) return std::nullopt;
    StoredSubmission stored;
    // Dereferenced without a check, because id is the primary key and received_us is NOT NULL.
    stored.id = *find.Integer(0);
    stored.receivedMicros = *find.Integer(1);
    stored.month = find.Bytes(2).value_or("");
    stored.machineId = DigestOf(find.Bytes(3));
    stored.reportText = find.Bytes(4).value_or("");
    ReportColumns& columns = stored.columns;
    columns.osCaption = find.Bytes(5);
    columns.osArchitecture = find.Bytes(6);
    columns.cpuName = find.Bytes(7);
    columns.cpuClockMhz = find.Integer(8);
    columns.logicalProcessors = find.Integer(9);
    columns.memoryTotal = find.Integer(10);
    columns.memoryModules = find.Integer(11);
    columns.directxVersion = find.Bytes(12);
    // Everything read so far is a copy, so the statement can end here. Left on its row it would
    // hold a read transaction open, and the log cannot start afresh while a reader still uses it.
    find.Reset();
    Statement adapters(m_db,
                       "SELECT caption, adapter_ram, video_memory_type FROM submission_adapter "
                       "WHERE submission_id = ? ORDER BY position");
    adapters.Bind(1, stored.id);
    while (Step(adapters) == SQLITE_ROW) {
      columns.adapters.push_back(AdapterColumns{adapters.Bytes(0), adapters.Integer(1), adapters.Integer(2)});
    }
    return stored;
  }

  std::int64_t CountSubmissions() override { return SingleInteger("SELECT count(*) FROM submission"); }

  // Both ends of a contact's life use the same boundary: a row received exactly at sinceMicros is
  // included here, and ForgetContactsBefore keeps a row received exactly at its limit. The
  // callback runs while the read is open, so a slow one holds the log back.
  void ForEachContact(std::int64_t sinceMicros, const std::function<void(const ContactRow&)>& row) override {
    if (m_db == nullptr) Open();
    Statement select(m_db,
                     "SELECT received_us, phone, email FROM contact WHERE received_us >= ? "
                     "ORDER BY received_us, submission_id");
    select.Bind(1, sinceMicros);
    while (Step(select) == SQLITE_ROW) {
      row(ContactRow{*select.Integer(0), select.Bytes(1).value_or(""), select.Bytes(2).value_or("")});
    }
  }

  std::int64_t ForgetEmail(std::string_view email) override {
    return Delete("DELETE FROM contact WHERE email_key = ?", EmailKey(email));
  }
  std::int64_t ForgetPhoneNumber(std::string_view phoneNumber) override {
    return Delete("DELETE FROM contact WHERE phone = ?", std::string(phoneNumber));
  }
  std::int64_t ForgetContactsBefore(std::int64_t micros) override {
    if (m_db == nullptr) Open();
    Statement remove(m_db, "DELETE FROM contact WHERE received_us < ?");
    remove.Bind(1, micros);
    if (Step(remove) != SQLITE_DONE) Fail();
    return sqlite3_changes64(m_db);
  }

  // The rows come from the trigger on submission. If a machine's submission 7 is followed in the
  // same month by a later one, 9, the changes are (added 7, removed NULL) and (added 9, removed
  // 7); had 9 been received before 7, it would add no change. The bound is exclusive, so a caller
  // passes the last sequence it has seen.
  std::vector<SurveyChange> SurveyChanges(std::int64_t afterSequence, std::size_t limit) override {
    if (m_db == nullptr) Open();
    Statement select(m_db,
                     "SELECT sequence, month, added, removed FROM survey_change WHERE sequence > ? "
                     "ORDER BY sequence LIMIT ?");
    select.Bind(1, afterSequence);
    select.Bind(2, static_cast<std::int64_t>(limit));
    std::vector<SurveyChange> changes;
    while (Step(select) == SQLITE_ROW) {
      changes.push_back(
          SurveyChange{*select.Integer(0), select.Bytes(1).value_or(""), *select.Integer(2), select.Integer(3)});
    }
    return changes;
  }

 private:
  // Leaves either a complete connection with its statements ready, or none at all and an
  // exception.
  void Open() {
    sqlite3* db = nullptr;
    const int status =
        sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (status != SQLITE_OK) {
      // SQLite usually hands back a connection even when opening fails. It holds the message,
      // which must be copied before the close, and it has to be closed as well.
      const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(status);
      sqlite3_close(db);
      throw StoreUnavailable("SQLite store " + m_path + ": " + message);
    }
    // Set before the steps below, since Fail takes its message from m_db and Close releases it.
    m_db = db;
    try {
      // Goes first, so that the statements after it, the schema among them, can wait for a lock
      // another connection holds.
      WaitForLocksBriefly(m_db);
      sqlite3_extended_result_codes(m_db, 1);
      // WAL: readers (the survey, `contacts`) never block the writer; FULL:
      // each commit is synced before it is reported, so a 302 is never sent
      // for a row a power cut could take back.
      ExecuteScript("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
      // Each commit writes every page it changed to the log once; a longer
      // log between checkpoints copies a page that many commits changed
      // (an index's) back once, and a larger cache keeps the indexes'
      // pages in memory. The checkpoints are the checkpointer's, in place
      // of SQLite's own inside the commit that fills the log.
      ExecuteScript("PRAGMA cache_size = -65536;");
      m_checkpointer = std::make_unique<LogCheckpointer>(m_path);
      // A connection has one WAL hook, and SQLite's automatic checkpoint uses the same one.
      // Setting wal_autocheckpoint after this line would replace the hook and leave the
      // checkpointer uncalled.
      sqlite3_wal_hook(m_db, &AfterCommit, m_checkpointer.get());
      ExecuteScript(kSchema);
      // Prepared after the schema has run, because preparing against a missing table fails.
      m_insert = std::make_unique<Statement>(
          m_db,
          "INSERT INTO submission (request_key, received_us, month, machine_id, report, os_caption, os_architecture, "
          "cpu_name, cpu_clock_mhz, logical_processors, memory_total, memory_modules, directx_version) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (request_key) DO NOTHING");
      m_insertAdapter = std::make_unique<Statement>(
          m_db,
          "INSERT INTO submission_adapter (submission_id, position, caption, adapter_ram, video_memory_type) "
          "VALUES (?, ?, ?, ?, ?)");
      m_insertContact = std::make_unique<Statement>(
          m_db, "INSERT INTO contact (submission_id, received_us, phone, email, email_key) VALUES (?, ?, ?, ?, ?)");
      m_find = std::make_unique<Statement>(
          m_db, (std::string("SELECT ") + kSubmissionColumns + " FROM submission WHERE request_key = ?").c_str());
    } catch (...) {
      Close();
      throw;
    }
  }

  static int AfterCommit(void* checkpointer, sqlite3* db, const char*, int frames) {
    static_cast<LogCheckpointer*>(checkpointer)->AfterCommit(db, frames);
    return SQLITE_OK;
  }

  // May be called in any state, also twice or after a half-finished Open. The statements are
  // finalized before their connection closes, and the checkpointer goes last because the
  // connection's hook holds a plain pointer to it. Its destructor waits for a copy in progress.
  void Close() {
    m_insert.reset();
    m_insertAdapter.reset();
    m_insertContact.reset();
    m_find.reset();
    if (m_db != nullptr) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_checkpointer.reset();
  }

  // The message is that of the latest call on the connection, so call this straight after the one
  // that failed.
  [[noreturn]] void Fail() { throw StoreUnavailable(std::string("SQLite: ") + sqlite3_errmsg(m_db)); }

  // Any status but a row or the end is thrown, a lock still held after the busy handler's wait
  // included, so callers only tell SQLITE_ROW from SQLITE_DONE.
  int Step(Statement& statement) {
    const int status = sqlite3_step(statement.get());
    if (status != SQLITE_ROW && status != SQLITE_DONE) Fail();
    return status;
  }

  void Execute(const char* sql) {
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
  }
  void ExecuteScript(const char* sql) { Execute(sql); }

  std::int64_t SingleInteger(const char* sql) {
    if (m_db == nullptr) Open();
    Statement select(m_db, sql);
    if (Step(select) != SQLITE_ROW) return 0;
    return select.Integer(0).value_or(0);
  }

  // The key is bound as a BLOB to match the contact columns. Outside a transaction the DELETE
  // commits by itself, so it is on the disk before the count is returned.
  std::int64_t Delete(const char* sql, const std::string& key) {
    if (m_db == nullptr) Open();
    Statement remove(m_db, sql);
    remove.Bind(1, std::string_view(key));
    if (Step(remove) != SQLITE_DONE) Fail();
    return sqlite3_changes64(m_db);
  }

  // Runs inside PutBatch's transaction: a failure in any of the inserts throws and undoes the
  // whole batch.
  PutResult Put(const Arrival& arrival) {
    const Submission& submission = arrival.submission;
    const ReportColumns& columns = submission.columns;
    Statement& insert = *m_insert;
    insert.Reset();
    insert.Bind(1, submission.requestKey);
    insert.Bind(2, arrival.receivedMicros);
    insert.BindText(3, MonthOf(arrival.receivedMicros));
    // Without a machine id the column stays NULL, and the trigger counts the submission by itself.
    if (submission.machineId) insert.Bind(4, *submission.machineId);
    insert.Bind(5, std::string_view(submission.reportText));
    insert.Bind(6, columns.osCaption);
    insert.Bind(7, columns.osArchitecture);
    insert.Bind(8, columns.cpuName);
    insert.Bind(9, columns.cpuClockMhz);
    insert.Bind(10, columns.logicalProcessors);
    insert.Bind(11, columns.memoryTotal);
    insert.Bind(12, columns.memoryModules);
    insert.Bind(13, columns.directxVersion);
    Step(insert);
    insert.Reset();
    // Zero changes means ON CONFLICT skipped the row. Rows written by the trigger are not in this
    // count. Returning here keeps a retry from adding adapters or a second contact.
    if (sqlite3_changes(m_db) == 0) return PutResult::kDuplicate;
    // The trigger inserts rows too, but SQLite restores this value when a trigger ends, so it is
    // the submission's id.
    const std::int64_t id = sqlite3_last_insert_rowid(m_db);

    Statement& adapter = *m_insertAdapter;
    for (std::size_t position = 0; position < columns.adapters.size(); ++position) {
      const AdapterColumns& columnsOfAdapter = columns.adapters[position];
      adapter.Reset();
      adapter.Bind(1, id);
      // Counts from 0 in the report's order, which FindSubmission restores by sorting on it.
      adapter.Bind(2, static_cast<std::int64_t>(position));
      adapter.Bind(3, columnsOfAdapter.caption);
      adapter.Bind(4, columnsOfAdapter.adapterRam);
      adapter.Bind(5, columnsOfAdapter.videoMemoryType);
      Step(adapter);
    }
    adapter.Reset();

    Statement& contact = *m_insertContact;
    contact.Reset();
    contact.Bind(1, id);
    contact.Bind(2, arrival.receivedMicros);
    contact.Bind(3, std::string_view(submission.phoneNumber));
    contact.Bind(4, std::string_view(submission.email));
    contact.Bind(5, std::string_view(EmailKey(submission.email)));
    Step(contact);
    contact.Reset();
    return PutResult::kStored;
  }

  // Kept for reopening after a failure and for the checkpointer, which opens a connection of its
  // own.
  std::string m_path;
  // Null after a failed batch or a failed Open. A failed read or delete throws but keeps the
  // connection.
  sqlite3* m_db = nullptr;
  std::unique_ptr<Statement> m_insert;
  std::unique_ptr<Statement> m_insertAdapter;
  std::unique_ptr<Statement> m_insertContact;
  std::unique_ptr<Statement> m_find;
  std::unique_ptr<LogCheckpointer> m_checkpointer;
};

}  // namespace

// The file is opened and its schema created right here, so a path that cannot be used throws
// StoreUnavailable from this call.
std::unique_ptr<ISubmissionStore> OpenSqliteStore(const std::string& path) {
  return std::make_unique<SqliteStore>(path);
}

}  // namespace quellor::site
