#pragma once

#include "submit/browser/BrowserEngine.h"

#include <string>
#include <vector>

namespace quellor {

// Browser engines for tests without a network or a display. While a
// CScriptedBrowser lives, every browser control that starts its engine gets
// a scripted one: it records what it is told to load, and the test decides
// which navigations the "engine" reports, and when (typically as a step of
// the headless backend's queue, so that it arrives inside a modal loop).
class CScriptedBrowser {
 public:
  CScriptedBrowser();
  ~CScriptedBrowser();
  CScriptedBrowser(const CScriptedBrowser&) = delete;
  CScriptedBrowser& operator=(const CScriptedBrowser&) = delete;

  // Engines started while this lived.
  int EnginesStarted() const { return m_started; }
  // Whether the last engine started is still running.
  bool EngineRunning() const { return m_engine != nullptr; }
  // Every URL the controls asked an engine to load, in order; kept after
  // the engines are gone.
  const std::vector<std::string>& Navigations() const { return m_navigations; }

  // The running engine decides on a navigation to `url`: its control raises
  // BeforeNavigate2 at once. False when no engine runs.
  bool RaiseBeforeNavigate2(const std::string& url);
  // The running engine's main-frame load ends.
  bool RaiseLoadEnded(bool failed);
  // The running engine's navigation to `url` got no HTTP answer.
  bool RaiseNavigateError(const std::string& url);
  // The running engine dies: it reports the loss and never navigates again.
  bool Crash();

 private:
  class Engine;
  friend class Engine;

  BrowserEngineFactory m_previous;
  Engine* m_engine = nullptr;
  int m_started = 0;
  std::vector<std::string> m_navigations;
};

}  // namespace quellor
