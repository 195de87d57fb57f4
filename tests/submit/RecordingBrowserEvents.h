#pragma once

#include "platform/headless/HeadlessDriver.h"
#include "submit/browser/BrowserEngine.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quellor::test {

// An engine's events as text: "ready", "navigate URL", "loaded", "failed",
// "error URL" (no HTTP answer), "lost".
class RecordingBrowserEvents : public IBrowserEvents {
 public:
  void OnBeforeNavigate(const std::string& url) override {
    m_log.push_back("navigate " + url);
    if (m_onNavigate) m_onNavigate(url);
  }
  void OnEngineReady() override { m_log.push_back("ready"); }
  void OnLoadEnded(bool failed) override { m_log.push_back(failed ? "failed" : "loaded"); }
  void OnNavigateError(const std::string& url) override { m_log.push_back("error " + url); }
  void OnEngineLost() override { m_log.push_back("lost"); }

  bool Saw(const std::string& entry, std::size_t from = 0) const {
    return std::find(m_log.begin() + static_cast<std::ptrdiff_t>(std::min(from, m_log.size())), m_log.end(), entry) !=
           m_log.end();
  }

  std::vector<std::string> m_log;
  std::function<void(const std::string&)> m_onNavigate;
};

// Serves the headless backend's descriptor watches in real time until
// `done` holds; false when `milliseconds` pass first.
inline bool ServeUntil(CHeadlessDriver& backend, const std::function<bool()>& done, int milliseconds = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    backend.WaitForFdWatches(20);
  }
  return true;
}

}  // namespace quellor::test
