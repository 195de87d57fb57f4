#pragma once

#include <string_view>

namespace quellor {

// Opens the product web site, the configured site root, in the user's
// default browser. Shows nothing and reports nothing; a failure leaves
// everything as it was. The command of the main window's site button and of
// the success dialog's link button.
void OpenSiteRoot(std::string_view siteRoot);

}  // namespace quellor
