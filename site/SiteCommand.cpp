/*
 * Runs the site's commands: picks one by its first argument, parses its options, does the work
 * against the store and returns the exit status. Serve checks its whole configuration, opens the
 * store once, then starts the pruner, the committer, the survey and the servers, and sleeps until
 * a stop signal lets it take them down in order. Contacts and Forget open the store, do one job
 * and return. The commands here share Options for parsing, Choose for precedence and OpenOrReport
 * for the first opening. Status 2 means a mistake in arguments or settings, 1 a failure while
 * running.
 */
#include "site/SiteCommand.h"

#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "site/Contacts.h"
#include "site/SiteServer.h"
#include "site/Store.h"
#include "site/survey/SurveyCommand.h"
#include "site/survey/SurveyService.h"

namespace quellor::site {

namespace {

// The three usage texts that name the default store spell this path out themselves, so they have
// to change along with it.
constexpr char kDefaultStore[] = "sqlite:/var/lib/quellor-site/site.db";

constexpr char kUsage[] =
    "Usage: quellor-site COMMAND [OPTION...]\n"
    "The receiving side of Quellor-电脑配置检测器: verifies each signed report and keeps it.\n"
    "\n"
    "Commands:\n"
    "  serve      answer the players' tool over HTTP and store what it sends\n"
    "  contacts   print the stored contact rows as CSV (received,phone,email)\n"
    "  forget     delete contact rows: one player's, or all older than N days\n"
    "  survey     count the survey afresh from every stored submission (--rebuild)\n"
    "\n"
    "serve also publishes the survey of the stored reports at <root>survey/.\n"
    "quellor-site COMMAND --help describes each. The store is sqlite:PATH (one\n"
    "file, the default sqlite:/var/lib/quellor-site/site.db) or postgresql://...\n";

// The defaults quoted here are plain text; the values in force are set in Serve, and both have to
// be changed together.
constexpr char kServeUsage[] =
    "Usage: quellor-site serve [--listen HOST:PORT] [--store URI] [--metrics HOST:PORT] [OPTION...]\n"
    "Answers GET <root>pztest/?PhoneNumber=..&Email=..&data=..&md=.. : a request that holds\n"
    "is stored, committed, then answered with a 302 to <root>pztest/success.html; one that\n"
    "does not get 400, 403, 414, 429 or 431 and a line saying why; 503 while the store is away.\n"
    "\n"
    "Settings, from the environment only (never logged or shown):\n"
    "  QUELLOR_SITE_ROOT        the root the players' copies carry, e.g. https://game.example/quellor/\n"
    "  QUELLOR_SIGNING_SECRET   the 32 letters and digits the players' copies sign with\n"
    "  QUELLOR_MACHINE_KEY      at least 32 bytes; disk serials are kept as HMAC-SHA256 under it\n"
    "\n"
    "Options (each also from the environment variable named):\n"
    "  --listen HOST:PORT         public address (QUELLOR_SITE_LISTEN; default 127.0.0.1:8080)\n"
    "  --store URI                sqlite:PATH or postgresql://... (QUELLOR_SITE_STORE; default\n"
    "                             sqlite:/var/lib/quellor-site/site.db); a password belongs in\n"
    "                             the environment or ~/.pgpass, not on a command line\n"
    "  --metrics HOST:PORT        Prometheus metrics at /metrics, on an address of their own\n"
    "                             (QUELLOR_SITE_METRICS; default off)\n"
    "  --rate-limit N             requests per minute per client address, 0 for none\n"
    "                             (QUELLOR_SITE_RATE_LIMIT; default 120)\n"
    "  --trusted-proxy RANGE      a proxy in front (address or CIDR range), repeatable\n"
    "                             (QUELLOR_SITE_TRUSTED_PROXIES, comma-separated); requests\n"
    "                             through it count against the X-Forwarded-For client;\n"
    "                             loopback is always trusted\n"
    "  --connections-per-address N  open connections per client address (default 64)\n"
    "  --max-connections N        open connections in all (default 20000)\n"
    "  --idle-timeout SECONDS     close a connection idle this long (default 15)\n"
    "  --threads N                HTTP threads (default: one per processor)\n"
    "  --writers N                store writers: 1 for SQLite; PostgreSQL default 4\n"
    "  --keep-contacts-days N     delete contact rows older than N days, hourly\n"
    "                             (QUELLOR_SITE_KEEP_CONTACTS_DAYS; default: keep)\n"
    "  --tls-cert FILE --tls-key FILE  serve HTTPS itself (PEM), instead of a proxy in front\n"
    "  --no-access-log            no line per request on standard error\n"
    "\n"
    "The access log holds time, method, path, status, bytes and duration, never the query.\n"
    "The first line on standard output names the address served and the store.\n";

constexpr char kContactsUsage[] =
    "Usage: quellor-site contacts [--store URI] [--since YYYY-MM-DD]\n"
    "Prints the contact rows (one per stored submission) as CSV with the header\n"
    "received,phone,email; received is UTC, ISO 8601. --since keeps rows received on\n"
    "or after that day (UTC). A field a spreadsheet would run as a formula starts with '.\n"
    "The store is --store or QUELLOR_SITE_STORE (default sqlite:/var/lib/quellor-site/site.db).\n";

constexpr char kForgetUsage[] =
    "Usage: quellor-site forget [--store URI] (--email ADDRESS | --phone NUMBER | --keep-contacts-days N)\n"
    "Deletes contact rows: every row of that address (ASCII letters in any case) or of that\n"
    "phone number, or every row older than N days. The hardware reports stay; no page ever\n"
    "showed the contacts. Prints how many rows were deleted.\n";

// Options of one command: "--name value" pairs and bare flags.
class Options {
 public:
  // known maps each option to whether it takes a value. Reading starts at 1 because arguments[0]
  // is the command's own name. A name has to match exactly, so "--store=x" is unknown; the form is
  // "--store x". After a failure the options read so far stay in m_values, and callers return
  // without using them.
  bool Parse(const std::vector<std::string>& arguments, const std::map<std::string, bool>& known, std::string& error) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      const std::string& name = arguments[i];
      const auto found = known.find(name);
      if (found == known.end()) {
        error = "unknown option " + name.substr(0, 40);
        return false;
      }
      if (!found->second) {
        m_values.emplace(name, "");
        continue;
      }
      if (i + 1 >= arguments.size()) {
        error = name + " needs a value";
        return false;
      }
      // The next argument is the value whatever it looks like, and the increment keeps the loop
      // from reading it again as an option.
      m_values.emplace(name, arguments[++i]);
    }
    return true;
  }
  bool Has(const std::string& name) const { return m_values.count(name) != 0; }
  std::optional<std::string> Get(const std::string& name) const {
    const auto found = m_values.find(name);
    if (found == m_values.end()) return std::nullopt;
    return found->second;
  }
  std::vector<std::string> All(const std::string& name) const {
    std::vector<std::string> values;
    // Equal keys in a multimap keep their order of insertion, so the values come back in
    // command-line order.
    const auto [begin, end] = m_values.equal_range(name);
    for (auto it = begin; it != end; ++it) values.push_back(it->second);
    return values;
  }

 private:
  // A multimap, so that a repeatable option such as --trusted-proxy keeps each of its values.
  std::multimap<std::string, std::string> m_values;
};

// The option, else the environment variable, else the default.
std::string Choose(const Options& options, const char* name, const EnvironmentLookup& environment, const char* variable,
                   const std::string& fallback) {
  // An option that is given wins even when its value is empty: --metrics "" turns metrics off
  // although QUELLOR_SITE_METRICS is set.
  if (std::optional<std::string> value = options.Get(name)) return *value;
  if (variable != nullptr) {
    // An environment variable set to nothing counts as not set. A null variable means the option
    // has no counterpart in the environment.
    if (std::optional<std::string> value = environment(variable); value && !value->empty()) return *value;
  }
  return fallback;
}

// Takes digits only, so no sign, blank or fraction. At most nine digits, 999999999, fit a 32-bit
// long, so stol cannot go out of range. Zero passes; a caller that needs at least one tests that
// itself.
std::optional<long> ParseCount(const std::string& text, long maximum) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const long value = std::stol(text);
  if (value > maximum) return std::nullopt;
  return value;
}

// Wall-clock microseconds since the Unix epoch, the unit in which the cut-off for old contact rows
// is worked out.
std::int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// False means the file could not be opened, and contents is then left as it was. Binary mode hands
// the bytes over unchanged.
bool ReadFile(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  contents = text.str();
  return true;
}

// Where the store is, for people: a SQLite path as it is; a PostgreSQL
// address may hold a password, so never more than its kind.
std::string DescribeStore(const std::string& uri) {
  if (uri.starts_with("sqlite:")) return uri;
  return "PostgreSQL (the address given)";
}

// Returns the opened store, which the caller owns, or null after writing the reason to err and
// setting status: 2 for an address that is not valid, 1 for a store that cannot be reached. status
// is not touched on success. Other exceptions pass through to the caller.
std::unique_ptr<ISubmissionStore> OpenOrReport(const std::string& uri, std::ostream& err, int& status) {
  try {
    return OpenStore(uri);
  } catch (const std::invalid_argument& problem) {
    err << "quellor-site: " << problem.what() << "\n";
    status = 2;
  } catch (const StoreUnavailable& problem) {
    err << "quellor-site: the store could not be opened: " << problem.what() << "\n";
    status = 1;
  }
  return nullptr;
}

// Deletes contact rows older than the kept days, at start and then hourly,
// on a store of its own.
class ContactPruner {
 public:
  // The thread keeps a reference to err and a pointer to this object, so the stream has to outlive
  // the pruner; uri and days are copies. Only StoreUnavailable is caught on the thread. Serve has
  // opened the same address before it makes a pruner, so an invalid one is reported there.
  ContactPruner(std::string uri, long days, std::ostream& err)
      : m_thread([this, uri, days, &err] {
          std::unique_lock lock(m_mutex);
          do {
            // The lock is let go during the store work, so the destructor can set m_stopping
            // without waiting for the database.
            lock.unlock();
            try {
              // Opened afresh each round, so a store that is away costs that round alone and the
              // next hour tries again.
              std::unique_ptr<ISubmissionStore> store = OpenStore(uri);
              // The LL makes the product 64 bits wide whatever the size of long: 30 days are
              // 2592000 seconds, or 2592000000000 microseconds. Zero days puts the cut-off at the
              // present moment.
              store->ForgetContactsBefore(NowMicros() - days * 86400LL * 1000000);
            } catch (const StoreUnavailable& problem) {
              err << "quellor-site: could not delete old contact rows: " << problem.what() << "\n";
            }
            // Taken again before the wait, which looks at m_stopping first. A stop requested
            // during the deletion therefore ends the loop at once, although its notification found
            // nobody waiting. A full hour without a stop makes the wait return false and starts
            // another round.
            lock.lock();
          } while (!m_wake.wait_for(lock, std::chrono::hours(1), [this] { return m_stopping; }));
        }) {}
  // Wakes the thread out of its hourly wait and joins it; a deletion already under way is waited
  // for. The inner block releases the mutex before the notification, so the woken thread can take
  // it straight away.
  ~ContactPruner() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
  // Declared last: members are initialised in this order, and the thread uses the mutex, the
  // condition and the flag as soon as it starts.
  std::thread m_thread;
};

int Serve(const std::vector<std::string>& arguments, const EnvironmentLookup& environment, std::ostream& out,
          std::ostream& err) {
  Options options;
  std::string error;
  const std::map<std::string, bool> known = {{"--help", false},
                                             {"--listen", true},
                                             {"--store", true},
                                             {"--metrics", true},
                                             {"--rate-limit", true},
                                             {"--trusted-proxy", true},
                                             {"--connections-per-address", true},
                                             {"--max-connections", true},
                                             {"--idle-timeout", true},
                                             {"--threads", true},
                                             {"--writers", true},
                                             {"--keep-contacts-days", true},
                                             {"--tls-cert", true},
                                             {"--tls-key", true},
                                             {"--no-access-log", false}};
  // Parsing comes before --help, so an unknown option next to --help still ends in an error and
  // status 2.
  if (!options.Parse(arguments, known, error)) {
    err << "quellor-site serve: " << error << "\n" << kServeUsage;
    return 2;
  }
  if (options.Has("--help")) {
    out << kServeUsage;
    return 0;
  }
  std::optional<SiteSettings> settings = LoadSiteSettings(environment, error);
  if (!settings) {
    err << "quellor-site: " << error << "\n";
    return 2;
  }

  // Returns the status as well, so that a failed check is a single return statement.
  const auto usage = [&](const std::string& problem) {
    err << "quellor-site serve: " << problem << "\n";
    return 2;
  };
  const std::optional<ListenAddress> listen =
      ParseListenAddress(Choose(options, "--listen", environment, "QUELLOR_SITE_LISTEN", "127.0.0.1:8080"));
  if (!listen) return usage("--listen must be HOST:PORT with a numeric host (or [IPV6]:PORT)");
  std::optional<ListenAddress> metricsAddress;
  if (const std::string text = Choose(options, "--metrics", environment, "QUELLOR_SITE_METRICS", ""); !text.empty()) {
    metricsAddress = ParseListenAddress(text);
    if (!metricsAddress) return usage("--metrics must be HOST:PORT with a numeric host");
    // Port 0 asks the system for a free port, so two addresses that both say 0 do not collide and
    // are let through.
    if (metricsAddress->port != 0 && metricsAddress->host == listen->host && metricsAddress->port == listen->port) {
      return usage("--metrics must not be the public address");
    }
  }
  const std::string storeUri = Choose(options, "--store", environment, "QUELLOR_SITE_STORE", kDefaultStore);
  // Anything without the sqlite: prefix counts as PostgreSQL here, which matters only for the
  // number of writers. An address that is neither is turned down when OpenStore is called.
  const bool postgres = !storeUri.starts_with("sqlite:");

  ServeLimits limits;
  // One row for each numeric option. value points at the local variable that holds the default and
  // receives the parsed number; a null variable means the option can be given on the command line
  // only.
  struct Count {
    const char* option;
    const char* variable;
    long fallback;
    long maximum;
    long* value;
  };
  // keepDays starts at -1 for keeping everything. ParseCount accepts no sign, so no input can
  // produce that value, and 0 remains a real setting that deletes all rows older than the present
  // moment.
  long rate = 120, perAddress = 64, maxConnections = 20000, idle = 15, threads = 0, writers = postgres ? 4 : 1,
       keepDays = -1;
  const Count counts[] = {
      {"--rate-limit", "QUELLOR_SITE_RATE_LIMIT", rate, 1000000, &rate},
      {"--connections-per-address", nullptr, perAddress, 1000000, &perAddress},
      {"--max-connections", nullptr, maxConnections, 1000000, &maxConnections},
      {"--idle-timeout", nullptr, idle, 86400, &idle},
      {"--threads", nullptr, threads, 1024, &threads},
      {"--writers", nullptr, writers, 64, &writers},
      {"--keep-contacts-days", "QUELLOR_SITE_KEEP_CONTACTS_DAYS", keepDays, 100000, &keepDays},
  };
  for (const Count& count : counts) {
    const std::string text = Choose(options, count.option, environment, count.variable, "");
    // Empty text leaves the default in place. Otherwise the number must not exceed its row's
    // maximum: --idle-timeout 86400 passes, 86401 is refused with status 2.
    if (text.empty()) continue;
    const std::optional<long> value = ParseCount(text, count.maximum);
    if (!value)
      return usage(std::string(count.option) + " must be a whole number up to " + std::to_string(count.maximum));
    *count.value = *value;
  }
  if (!postgres && writers != 1) return usage("--writers: a SQLite store has one writer");
  // Only PostgreSQL gets here with 0, since the line above has already refused everything but 1
  // for SQLite.
  if (writers < 1) return usage("--writers must be at least 1");
  // The maxima in the table are at most 1000000, so none of these casts loses a value.
  limits.ratePerMinute = static_cast<int>(rate);
  limits.connectionsPerAddress = static_cast<unsigned>(perAddress);
  limits.maxConnections = static_cast<unsigned>(maxConnections);
  limits.idleTimeoutSeconds = static_cast<unsigned>(idle);
  limits.threads = static_cast<int>(threads);

  std::vector<std::string> proxies = options.All("--trusted-proxy");
  // Ranges on the command line replace the environment's list; the two are not merged.
  if (proxies.empty()) {
    std::stringstream list(environment("QUELLOR_SITE_TRUSTED_PROXIES").value_or(""));
    for (std::string range; std::getline(list, range, ',');) {
      if (!range.empty()) proxies.push_back(range);
    }
  }
  for (const std::string& range : proxies) {
    if (!limits.trustedProxies.Add(range)) return usage("--trusted-proxy: not an address or range: " + range);
  }

  const std::optional<std::string> certificate = options.Get("--tls-cert");
  const std::optional<std::string> key = options.Get("--tls-key");
  if (certificate.has_value() != key.has_value()) return usage("--tls-cert and --tls-key go together");
  // The check above makes key present whenever certificate is, so both can be dereferenced here.
  if (certificate && (!ReadFile(*certificate, limits.tlsCertificatePem) || !ReadFile(*key, limits.tlsKeyPem))) {
    err << "quellor-site: could not read the TLS certificate or key\n";
    return 1;
  }

  // Writes past a file size limit fail with EFBIG instead of ending the
  // process; a broken connection is an error, not a signal.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  // Every connection is a descriptor: take the hard limit.
  rlimit files{};
  // A process may raise its soft limit up to the hard one without privileges. If either call
  // fails, the server goes on with the limit it has.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  // The signals that stop the server are taken by sigwait below; every
  // thread started from here on has them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // SIGHUP stops the server like the other two; it does not reload the settings.
  sigaddset(&stopSignals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  int status = 0;
  // Opened once here: the schema is set up, and a store that is not there
  // at all is a clear error at start rather than 503s.
  if (!OpenOrReport(storeUri, err, status)) return status;

  // The objects from here on are declared in order of use: the servers are given the metrics, the
  // access log, the committer and the survey, and so come after them. Locals are destroyed in
  // reverse, so an early return takes the servers down first.
  Metrics metrics;
  std::unique_ptr<AccessLog> accessLog;
  // Without the log the pointer stays null, and that null is what the server is given.
  if (!options.Has("--no-access-log")) accessLog = std::make_unique<AccessLog>(stderr);
  std::unique_ptr<ContactPruner> pruner;
  if (keepDays >= 0) pruner = std::make_unique<ContactPruner>(storeUri, keepDays, err);
  // The committer gets a way to open stores, not a store. The lambda holds its own copy of the
  // address and so does not depend on this function's variable.
  auto committer =
      std::make_unique<GroupCommitter>([storeUri] { return OpenStore(storeUri); }, static_cast<int>(writers), 4096);
  // The survey keeps itself current on a store connection of its own.
  std::mutex logMutex;
  survey::SurveyService survey(
      {storeUri, settings->rootPath, std::chrono::seconds(2), [&err, &logMutex](const std::string& line) {
         // The mutex keeps the survey's lines whole if they are logged from several threads. It is
         // declared before the survey because the callback holds a reference to it.
         std::lock_guard lock(logMutex);
         err << "quellor-site: " << line << "\n" << std::flush;
       }});
  std::unique_ptr<SiteServer> server;
  std::unique_ptr<MetricsServer> metricsServer;
  try {
    server = std::make_unique<SiteServer>(*settings, *listen, limits, *committer, metrics, accessLog.get());
    server->ServeSurvey(&survey);
    if (metricsAddress) metricsServer = std::make_unique<MetricsServer>(*metricsAddress, metrics);
  } catch (const std::runtime_error& problem) {
    err << "quellor-site: " << problem.what() << "\n";
    return 1;
  }
  // An IPv6 address needs brackets in a URL to keep its colons apart from the port: "::1" becomes
  // "[::1]".
  const std::string host = listen->host.find(':') != std::string::npos ? "[" + listen->host + "]" : listen->host;
  // The port comes from the running server, not from the option, because port 0 leaves the choice
  // to the system.
  out << "quellor-site: listening on " << (limits.tlsCertificatePem.empty() ? "http" : "https") << "://" << host << ":"
      << server->Port() << "/, store " << DescribeStore(storeUri) << "\n";
  if (metricsServer)
    out << "quellor-site: metrics on http://" << metricsAddress->host << ":" << metricsServer->Port() << "/metrics\n";
  // The survey's path below the address served; the site root is a setting.
  out << "quellor-site: the survey at " << (limits.tlsCertificatePem.empty() ? "http" : "https") << "://" << host << ":"
      << server->Port() << settings->rootPath << "survey/\n";
  // Flushed before the wait, so that whoever reads this output through a pipe sees the address
  // while the server runs.
  out.flush();

  int received = 0;
  // Blocked signals stay pending, so a stop requested during start-up is not lost and makes this
  // return at once.
  sigwait(&stopSignals, &received);
  // No new connections; what is queued is committed and answered, then the
  // threads stop.
  server->Quiesce();
  // The committer goes while the server still stands, because the answers to the last commits
  // leave through the server. Destroying the server first would leave them nowhere to go.
  committer.reset();
  // The wait is bounded, so a client that does not take its answer cannot hold up the shutdown for
  // good.
  server->AwaitAnswers(std::chrono::seconds(5));
  server.reset();
  metricsServer.reset();
  // The survey and then the pruner are stopped by their destructors as the function returns, after
  // both servers are gone.
  return 0;
}

int Contacts(const std::vector<std::string>& arguments, const EnvironmentLookup& environment, std::ostream& out,
             std::ostream& err) {
  Options options;
  std::string error;
  if (!options.Parse(arguments, {{"--help", false}, {"--store", true}, {"--since", true}}, error)) {
    err << "quellor-site contacts: " << error << "\n" << kContactsUsage;
    return 2;
  }
  if (options.Has("--help")) {
    out << kContactsUsage;
    return 0;
  }
  // The smallest value stands for no lower bound, so without --since every row is printed.
  std::int64_t since = INT64_MIN;
  if (const std::optional<std::string> date = options.Get("--since")) {
    const std::optional<std::int64_t> parsed = ParseDate(*date);
    if (!parsed) {
      err << "quellor-site contacts: --since must be a date YYYY-MM-DD\n";
      return 2;
    }
    since = *parsed;
  }
  int status = 0;
  std::unique_ptr<ISubmissionStore> store =
      OpenOrReport(Choose(options, "--store", environment, "QUELLOR_SITE_STORE", kDefaultStore), err, status);
  if (!store) return status;
  try {
    // Written only once the store is open, so a failed opening leaves the output empty. A store
    // lost halfway leaves the rows printed so far, and status 1 tells that they are incomplete.
    out << kContactsHeader;
    store->ForEachContact(since, [&](const ContactRow& row) { out << ContactCsvLine(row); });
  } catch (const StoreUnavailable& problem) {
    err << "quellor-site: " << problem.what() << "\n";
    return 1;
  }
  // A write that failed, for instance on a full disk, leaves the stream in a bad state and becomes
  // status 1.
  return out.good() ? 0 : 1;
}

int Forget(const std::vector<std::string>& arguments, const EnvironmentLookup& environment, std::ostream& out,
           std::ostream& err) {
  Options options;
  std::string error;
  if (!options.Parse(
          arguments,
          {{"--help", false}, {"--store", true}, {"--email", true}, {"--phone", true}, {"--keep-contacts-days", true}},
          error)) {
    err << "quellor-site forget: " << error << "\n" << kForgetUsage;
    return 2;
  }
  if (options.Has("--help")) {
    out << kForgetUsage;
    return 0;
  }
  // Each bool adds 0 or 1, so the sum is the number of different selectors given, and exactly one
  // is required.
  const int chosen = options.Has("--email") + options.Has("--phone") + options.Has("--keep-contacts-days");
  if (chosen != 1) {
    err << "quellor-site forget: give one of --email, --phone, --keep-contacts-days\n" << kForgetUsage;
    return 2;
  }
  std::optional<long> days;
  if (options.Has("--keep-contacts-days")) {
    days = ParseCount(*options.Get("--keep-contacts-days"), 100000);
    if (!days) {
      err << "quellor-site forget: --keep-contacts-days must be a whole number of days\n";
      return 2;
    }
  }
  // Refused before the store is opened, so a shell variable that expands to nothing ends as an
  // error and not as a deletion.
  if ((options.Has("--email") && options.Get("--email")->empty()) ||
      (options.Has("--phone") && options.Get("--phone")->empty())) {
    err << "quellor-site forget: the address or number is empty\n";
    return 2;
  }
  int status = 0;
  std::unique_ptr<ISubmissionStore> store =
      OpenOrReport(Choose(options, "--store", environment, "QUELLOR_SITE_STORE", kDefaultStore), err, status);
  if (!store) return status;
  try {
    std::int64_t deleted = 0;
    if (const std::optional<std::string> email = options.Get("--email")) {
      deleted = store->ForgetEmail(*email);
    } else if (const std::optional<std::string> phone = options.Get("--phone")) {
      deleted = store->ForgetPhoneNumber(*phone);
    } else {
      // days is set here, because exactly one selector was given and it was neither of the other
      // two. With 0 days every row received before this moment is deleted.
      deleted = store->ForgetContactsBefore(NowMicros() - *days * 86400LL * 1000000);
    }
    // Finding nothing to delete is no error: it prints "deleted 0 contact rows" and returns 0.
    out << "deleted " << deleted << " contact row" << (deleted == 1 ? "" : "s") << "\n";
  } catch (const StoreUnavailable& problem) {
    err << "quellor-site: " << problem.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

// arguments starts with the command, without the program's name. The result is meant as the exit
// status of the process.
int RunSiteCommand(const std::vector<std::string>& arguments, const EnvironmentLookup& environment, std::ostream& out,
                   std::ostream& err) {
  // Asking for help prints to out and succeeds; giving no command prints the same text to err and
  // returns 2.
  if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
    (arguments.empty() ? err : out) << kUsage;
    return arguments.empty() ? 2 : 0;
  }
  // Keeps the command's name in front, which is why Options::Parse begins at the second element.
  const std::vector<std::string> rest(arguments.begin(), arguments.end());
  if (arguments[0] == "serve") return Serve(rest, environment, out, err);
  if (arguments[0] == "contacts") return Contacts(rest, environment, out, err);
  if (arguments[0] == "forget") return Forget(rest, environment, out, err);
  if (arguments[0] == "survey") return survey::RunSurveyCommand(rest, environment, out, err);
  err << "quellor-site: unknown command " << arguments[0].substr(0, 40) << "\n" << kUsage;
  return 2;
}

}  // namespace quellor::site
