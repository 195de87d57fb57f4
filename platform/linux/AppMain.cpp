// The Linux process entry for programs whose application object derives
// from CWinApp: the display through GTK, or, for tests,
// QUELLOR_BACKEND=headless runs them on the headless twin; then AfxWinMain
// runs the application object's life.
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
  return quellor::AfxWinMain(argc, argv);
}
