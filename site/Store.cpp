/*
 * Chooses the database from the scheme at the front of the URI, and folds e-mail addresses to the
 * form contacts are matched by.
 */
#include "site/Store.h"

#include "site/PostgresStore.h"
#include "site/SqliteStore.h"

namespace quellor::site {

std::unique_ptr<ISubmissionStore> OpenStore(std::string_view uri) {
  if (uri.starts_with("sqlite:")) {
    // "sqlite:" is 7 characters, so "sqlite:a.db" gives "a.db".
    const std::string path(uri.substr(7));
    if (path.empty()) throw std::invalid_argument("the store sqlite:PATH names no file");
    return OpenSqliteStore(path);
  }
  if (uri.starts_with("postgresql://") || uri.starts_with("postgres://")) return OpenPostgresStore(std::string(uri));
  throw std::invalid_argument("the store must be sqlite:PATH or postgresql://...");
}

std::string EmailKey(std::string_view email) {
  std::string key(email);
  for (char& c : key) {
    // Bytes outside A to Z, such as UTF-8 sequences, pass unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace quellor::site
