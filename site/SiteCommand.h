#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "submit/Settings.h"

namespace quellor::site {

// `quellor-site serve|contacts|forget [OPTION...]` with `--help` on each.
// Returns the exit status: 0, 1 when the store or the address fails, 2 for
// a usage error or a missing or malformed setting. `serve` runs until
// SIGTERM, SIGINT or SIGHUP.
int RunSiteCommand(const std::vector<std::string>& arguments, const EnvironmentLookup& environment, std::ostream& out,
                   std::ostream& err);

}  // namespace quellor::site
