// Launch to first frame as the X server sees it, for any program: starts the
// program, waits for a top-level window of the given size (in the server's
// pixels) to be mapped and then for the first damage to it after which its
// centre pixel is no longer empty (a window's first contents before the
// program draws are all zero bytes). Then ends the program and prints, on
// one line, the milliseconds from the start to that frame, the program's
// peak resident memory in kilobytes and the processor time it used, in
// milliseconds (all its threads). The same watch serves the real program and
// the bare GTK 3 one, so the figures compare like with like.
//
// With --close the program is not killed but asked to close its window, as
// a desktop's close button asks (WM_DELETE_WINDOW), right after that frame,
// and the watch waits for it to end by itself; with --wait the watch only
// waits, for a program that ends by itself after its first frame (the bare
// one). Either adds a fourth figure: the milliseconds from the start to the
// end of the process; peak memory and processor time are then those of the
// whole run.
// --settle=MS asks to close only MS milliseconds after the frame, for the
// peak memory of a window that has been on the screen a while.
//   quellor_first_frame_watch [--close|--wait] [--settle=MS] WIDTH HEIGHT PROGRAM [ARGUMENT...]
#include "tests/app/CloseRequest.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

pid_t g_child = 0;

// A program that does not end within the time allowed is ended.
void KillChild(int) {
  if (g_child > 0) kill(g_child, SIGKILL);
}

// A window may go away between its event and our request (the bare program
// ends right after drawing); such errors are expected and ignored.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

bool CentreIsDrawn(Display* display, Window window, int width, int height) {
  XImage* image = XGetImage(display, window, width / 2, height / 2, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel != 0;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const bool askToClose = argc > 1 && std::strcmp(argv[1], "--close") == 0;
  const bool close = askToClose || (argc > 1 && std::strcmp(argv[1], "--wait") == 0);
  if (close) {
    --argc;
    ++argv;
  }
  int settleMs = 0;
  if (argc > 1 && std::strncmp(argv[1], "--settle=", 9) == 0) {
    settleMs = std::atoi(argv[1] + 9);
    --argc;
    ++argv;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s [--close|--wait] [--settle=MS] WIDTH HEIGHT PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  Display* display = XOpenDisplay(nullptr);
  int damageEvent = 0, damageError = 0;
  if (display == nullptr || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "no X display with the DAMAGE extension\n");
    return 2;
  }
  XSetErrorHandler(IgnoreXError);
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  if (child < 0) return 2;

  Window watched = None;
  Damage damage = None;
  bool drawn = false;
  double elapsedMs = 0;
  const auto deadline = start + std::chrono::seconds(20);
  while (!drawn && std::chrono::steady_clock::now() < deadline) {
    if (XPending(display) == 0) {
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      poll(&connection, 1, 100);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    Window candidate = None;
    if (event.type == MapNotify && watched == None) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display, event.xmap.window, &attributes) && attributes.width == width &&
          attributes.height == height) {
        watched = event.xmap.window;
        damage = XDamageCreate(display, watched, XDamageReportNonEmpty);
        candidate = watched;  // it may have been drawn before the damage object existed
      }
    } else if (event.type == damageEvent + XDamageNotify) {
      const auto* notify = reinterpret_cast<XDamageNotifyEvent*>(&event);
      if (notify->drawable == watched) {
        XDamageSubtract(display, damage, None, None);
        candidate = watched;
      }
    }
    if (candidate != None && CentreIsDrawn(display, candidate, width, height)) {
      drawn = true;
      elapsedMs = MillisecondsSince(start);
    }
  }

  g_child = child;
  if (close && drawn) {
    if (settleMs > 0) usleep(static_cast<useconds_t>(settleMs) * 1000);
    if (askToClose) SendCloseRequest(display, watched);
    signal(SIGALRM, KillChild);
    alarm(10);
  } else {
    kill(child, SIGTERM);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double exitMs = MillisecondsSince(start);
  alarm(0);
  if (close && drawn && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
    std::fprintf(stderr, "%s did not end by itself after its first frame\n", argv[3]);
    return 1;
  }
  if (!drawn) {
    std::fprintf(stderr, "%s showed no %dx%d frame within 20 seconds\n", argv[3], width, height);
    return 1;
  }
  const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  if (close) {
    std::printf("%.1f %ld %.1f %.1f\n", elapsedMs, usage.ru_maxrss, cpuMs, exitMs);
  } else {
    std::printf("%.1f %ld %.1f\n", elapsedMs, usage.ru_maxrss, cpuMs);
  }
  return 0;
}
