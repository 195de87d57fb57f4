#include "site/Store.h"

#include <ctime>

#include "site/PostgresStore.h"
#include "site/SqliteStore.h"

namespace quellor::site {

std::unique_ptr<ISubmissionStore> OpenStore(std::string_view uri) {
  if (uri.starts_with("sqlite:")) {
    const std::string path(uri.substr(7));
    if (path.empty()) throw std::invalid_argument("the store sqlite:PATH names no file");
    return OpenSqliteStore(path);
  }
  if (uri.starts_with("postgresql://") || uri.starts_with("postgres://")) return OpenPostgresStore(std::string(uri));
  throw std::invalid_argument("the store must be sqlite:PATH or postgresql://...");
}

std::tm UtcTimeOf(std::int64_t micros) {
  std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
  if (micros < 0 && micros % 1000000 != 0) --seconds;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return utc;
}

std::string MonthOf(std::int64_t micros) {
  const std::tm utc = UtcTimeOf(micros);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m", &utc);
  return text;
}

std::string EmailKey(std::string_view email) {
  std::string key(email);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace quellor::site
