#include "submit/OpenSiteRoot.h"

#include "platform/Shell.h"

namespace quellor {

void OpenSiteRoot(std::string_view siteRoot) { ShellOpen(siteRoot); }

}  // namespace quellor
