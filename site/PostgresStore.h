#pragma once

#include <memory>
#include <string>

#include "site/Store.h"

namespace quellor::site {

// The shared store of a game whose players outgrow one machine: PostgreSQL
// through libpq. Any number of receivers write to one database; each batch
// is one implicit transaction of pipelined statements (one round trip), and
// the request key's unique index makes a retry a duplicate on whichever
// receiver it lands.
std::unique_ptr<ISubmissionStore> OpenPostgresStore(const std::string& uri);

}  // namespace quellor::site
