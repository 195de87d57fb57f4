#pragma once

#include "platform/FdWatch.h"
#include "submit/browser/BrowserEngine.h"
#include "submit/browser/BrowserProtocol.h"

#include <sys/types.h>

#include <memory>
#include <string>

namespace quellor {

// The browser engine in a helper process (quellor-browser, WebKitGTK): the
// program itself never loads the engine, an engine crash stays in the
// helper, and the helper's start-up runs beside the program's. They talk
// over one socket that the main loop watches. If the helper cannot be
// started, dies or stops reading, the engine is lost: no navigations, no
// crash, no wait.
class CHelperBrowserEngine : public IBrowserEngine {
 public:
  // Starts the helper at `helperPath` (absolute). Needs an installed window
  // system backend for the socket's watch.
  CHelperBrowserEngine(IBrowserEvents& events, const std::string& helperPath);
  ~CHelperBrowserEngine() override;
  CHelperBrowserEngine(const CHelperBrowserEngine&) = delete;
  CHelperBrowserEngine& operator=(const CHelperBrowserEngine&) = delete;

  void Navigate(const std::string& url) override;

  bool IsRunning() const { return m_socket >= 0; }
  // What an engine may report for one navigation: even a page that sends
  // the browser on many times a second for the whole wait stays far below
  // it. A helper that sends more floods, and is lost like a crashed one.
  static constexpr std::size_t kMaxBytesPerNavigate = 16u << 20;
  // The helper's process id while it runs (-1 otherwise), for tests and
  // the benchmark's memory figures.
  pid_t ProcessId() const { return m_pid; }
  // The program's end of the socket while the helper runs (-1 otherwise),
  // for tests that close it as the program's death would.
  int Socket() const { return m_socket; }

 private:
  bool Start(const std::string& helperPath);
  void OnSocketReady();
  void Dispatch(const BrowserFrame& frame);
  // Closes the socket and ends the helper.
  void Stop();
  void Lose();

  IBrowserEvents& m_events;
  int m_socket = -1;
  pid_t m_pid = -1;
  FdWatchId m_watch = 0;
  BrowserFrameReader m_reader;
  // Where the reader's count stood at the last Navigate.
  std::size_t m_receivedAtNavigate = 0;
  // Expires with the engine: a handler that ends it mid-dispatch is noticed.
  std::shared_ptr<char> m_alive = std::make_shared<char>();
};

// Where the helper lies next to a program: the installed layout (the
// libexec folder beside the program's bin folder) first, then the program's
// own folder (the build tree). Empty when neither holds an executable one.
std::string FindBrowserHelper(const std::string& programPath);
// The helper next to the running program, found from the program's own
// path, never from the current directory or PATH.
std::string DefaultBrowserHelperPath();

}  // namespace quellor
