// The Linux process entry for programs whose application object derives
// from CWinApp: the display through GTK, or, for tests,
// QUELLOR_BACKEND=headless runs them on the headless twin; then AfxWinMain
// runs the application object's life, and the process ends as soon as that
// is over.
#include "platform/WinApp.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const char* chosen = std::getenv("QUELLOR_BACKEND");
  if (chosen != nullptr && std::strcmp(chosen, "headless") == 0) {
    quellor::UseHeadlessBackend();
  } else if (!quellor::UseGtkBackend(&argc, &argv)) {
    const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : "quellor";
    if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
    std::fprintf(stderr, "%s: cannot open the display\n", name);
    return 1;
  }
  // The application object's life is over (its ExitInstance has run): what
  // is left is tearing down libraries and memory that the end of the process
  // frees all the same. Only what is still queued for the display and the
  // standard streams has to go out first.
  quellor::ExitProcess(static_cast<unsigned>(quellor::AfxWinMain(argc, argv)));
}
