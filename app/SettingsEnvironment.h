#pragma once

namespace quellor {

// Takes the two settings out of the process's environment once they are
// read, so that no process started later (the browser engine's, whose pages
// run scripts, or the desktop's web browser) inherits the secret.
void RemoveSettingsFromEnvironment();

}  // namespace quellor
