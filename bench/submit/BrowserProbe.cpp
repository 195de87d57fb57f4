// One submission's worth of the embedded browser, timed: the engine started
// from a program with a framework dialog open on the GTK backend, then the
// request sent again and again to a redirecting loopback server. Prints
// "name value" lines for browser_bench.py.
//
//   browser_probe HELPER REQUEST_URL SUCCESS_URL PRESSES

#include "platform/Dialog.h"
#include "platform/WindowSystem.h"
#include "platform/gtk/GtkBackend.h"
#include "submit/browser/linux/HelperBrowserEngine.h"
#include "tests/submit/ProcessTree.h"

#include <glib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace quellor {

const DialogTemplate* FindDialogTemplate(int) { return nullptr; }

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class TimedEvents : public IBrowserEvents {
 public:
  explicit TimedEvents(std::string success) : m_success(std::move(success)) {}
  void OnBeforeNavigate(const std::string& url) override {
    if (url == m_success) m_successes++;
  }
  void OnEngineReady() override { m_ready = true; }
  void OnEngineLost() override { m_lost = true; }

  int m_successes = 0;
  bool m_ready = false;
  bool m_lost = false;

 private:
  std::string m_success;
};

// Runs the main loop until `done` or ten seconds; false on time-out.
template <class Done>
bool Run(Done done) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  const guint tick = g_timeout_add(
      50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done() && Clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  return done();
}

constexpr std::array<DialogItemTemplate, 0> kNoItems{};
constexpr DialogTemplate kDialogTemplate{1, 467, 318, WS_POPUP, "", "MS Shell Dlg", 8, kNoItems};

}  // namespace
}  // namespace quellor

int main(int argc, char** argv) {
  using namespace quellor;
  if (argc != 5) {
    std::fprintf(stderr, "usage: browser_probe HELPER REQUEST_URL SUCCESS_URL PRESSES\n");
    return 2;
  }
  if (!UseGtkBackend(&argc, &argv)) return 1;
  const std::string helper = argv[1];
  const std::string request = argv[2];
  TimedEvents events(argv[3]);
  const int presses = std::stoi(argv[4]);

  // The submit dialog's place: a framework dialog on the screen.
  CDialog dialog(&kDialogTemplate);
  dialog.Create();

  const double dialogPeak = test::PeakMegabytes("self");
  const Clock::time_point opened = Clock::now();
  CHelperBrowserEngine engine(events, helper);
  if (!Run([&] { return events.m_ready || events.m_lost; }) || events.m_lost) {
    std::fprintf(stderr, "%s\n", events.m_lost ? "engine lost" : "engine not ready in 10 s");
    return 1;
  }
  std::printf("ready_ms %.1f\n", MillisecondsSince(opened));

  for (int press = 0; press < presses; ++press) {
    const int before = events.m_successes;
    const Clock::time_point pressed = Clock::now();
    engine.Navigate(request);
    if (!Run([&] { return events.m_successes > before || events.m_lost; }) || events.m_lost) {
      std::fprintf(stderr, "press %d: %s\n", press, events.m_lost ? "engine lost" : "no success page in 10 s");
      return 1;
    }
    std::printf("%s %.2f\n", press == 0 ? "first_press_ms" : "press_ms", MillisecondsSince(pressed));
    // Let the success page load before the next press, as a real one would.
    const Clock::time_point settle = Clock::now();
    Run([&] { return MillisecondsSince(settle) > 100; });
  }

  // The engine adds nothing to the program but a socket: both figures agree.
  std::printf("program_before_engine_peak_mb %.1f\n", dialogPeak);
  std::printf("program_peak_mb %.1f\n", test::PeakMegabytes("self"));
  std::printf("helper_peak_mb %.1f\n", test::PeakMegabytes(std::to_string(engine.ProcessId())));
  double children = 0;
  for (pid_t child : test::ChildProcesses(engine.ProcessId())) children += test::PeakMegabytes(std::to_string(child));
  std::printf("engine_processes_peak_mb %.1f\n", children);
  return 0;
}
