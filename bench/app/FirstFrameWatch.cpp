// Launch to first frame as the X server sees it, for any program: starts the
// program, waits for a top-level window of the given size (in the server's
// pixels) to be mapped and then for the first damage to it after which its
// centre pixel differs from what the window showed when it was mapped. A
// window without a background of its own shows zero bytes then or, under a
// compositor, a copy of the screen beneath it (xcompmgr's grey), which the
// server puts into the window's new pixmap without a damage: every window
// is watched for damage from its creation, so that a frame drawn before the
// watch read the mapped window is known as drawn. Then ends the program and
// prints, on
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
#include <vector>

namespace {

pid_t g_child = 0;

// A program that does not end within the time allowed is ended.
void KillChild(int) {
  if (g_child > 0) kill(g_child, SIGKILL);
}

// A window may go away between its event and our request (the bare program
// ends right after drawing); such errors are expected and ignored.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The centre pixel, or none when the window cannot be read (it has just
// gone).
bool ReadCentre(Display* display, Window window, int width, int height, unsigned long& pixel) {
  XImage* image = XGetImage(display, window, width / 2, height / 2, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return true;
}

// A top-level window watched for damage since it was created.
struct Watched {
  Window window = None;
  Damage damage = None;
  bool damaged = false;
};

Watched* Find(std::vector<Watched>& windows, Drawable window) {
  for (Watched& each : windows) {
    if (each.window == window) return &each;
  }
  return nullptr;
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

  std::vector<Watched> windows;
  Window watched = None;
  // What the watched window showed when mapped, before the program drew.
  unsigned long empty = 0;
  // A damage after which the window could no longer be read: the bare
  // program ends as soon as its frame is drawn, sometimes before the watch
  // has looked. If the window then goes, that damage was its frame.
  double goneAfterDamageMs = -1;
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
    if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
      windows.push_back(
          {event.xcreatewindow.window, XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty)});
    } else if (event.type == MapNotify && watched == None) {
      Watched* window = Find(windows, event.xmap.window);
      XWindowAttributes attributes;
      if (window == nullptr || !XGetWindowAttributes(display, window->window, &attributes) ||
          attributes.width != width || attributes.height != height)
        continue;
      watched = window->window;
      // Any drawing from now on is reported again.
      XDamageSubtract(display, window->damage, None, None);
      const double seenMs = MillisecondsSince(start);
      if (!ReadCentre(display, watched, width, height, empty)) continue;
      // Damage before this read is in the queue by now, ahead of the reply.
      XEvent damaged;
      while (XCheckTypedEvent(display, damageEvent + XDamageNotify, &damaged)) {
        const auto* notify = reinterpret_cast<XDamageNotifyEvent*>(&damaged);
        if (Watched* each = Find(windows, notify->drawable)) each->damaged = true;
      }
      // Drawn since the watch has known the window: what it shows is the
      // program's.
      if (window->damaged && empty != 0) {
        drawn = true;
        elapsedMs = seenMs;
      }
    } else if (event.type == damageEvent + XDamageNotify) {
      const auto* notify = reinterpret_cast<XDamageNotifyEvent*>(&event);
      Watched* window = Find(windows, notify->drawable);
      if (window == nullptr) continue;
      window->damaged = true;
      XDamageSubtract(display, window->damage, None, None);
      if (window->window != watched) continue;
      const double seenMs = MillisecondsSince(start);
      unsigned long pixel = 0;
      if (!ReadCentre(display, watched, width, height, pixel)) {
        goneAfterDamageMs = seenMs;
      } else if (pixel != 0 && pixel != empty) {
        drawn = true;
        elapsedMs = seenMs;
      }
    } else if (event.type == UnmapNotify && event.xunmap.window == watched && goneAfterDamageMs >= 0) {
      drawn = true;
      elapsedMs = goneAfterDamageMs;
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
