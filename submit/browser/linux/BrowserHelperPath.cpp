#include "submit/browser/linux/HelperBrowserEngine.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace quellor {

std::string FindBrowserHelper(const std::string& programPath) {
  const std::filesystem::path folder = std::filesystem::path(programPath).parent_path();
  if (!folder.is_absolute()) return {};
  // QUELLOR_BROWSER_HELPER_FROM_BINDIR is the installed libexec folder as
  // seen from the installed bin folder (the build computes it).
  for (const std::filesystem::path& candidate :
       {folder / QUELLOR_BROWSER_HELPER_FROM_BINDIR / "quellor-browser", folder / "quellor-browser"}) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) {
      return candidate.lexically_normal().string();
    }
  }
  return {};
}

std::string DefaultBrowserHelperPath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : FindBrowserHelper(program.string());
}

}  // namespace quellor
