#pragma once

#include <memory>
#include <string>

#include "site/Store.h"

namespace quellor::site {

// The embedded store: one SQLite file in WAL mode, every commit synced
// (synchronous=FULL), so a batch is on the disk when PutBatch returns.
std::unique_ptr<ISubmissionStore> OpenSqliteStore(const std::string& path);

}  // namespace quellor::site
