#include "submit/browser/BrowserEngine.h"

// Windows' own engine is not part of this build yet: the control gets an
// engine that is lost at its first navigation, so a submission ends in its
// time-out as it would with a browser that cannot start. Tests and the
// gallery install scripted engines instead.
namespace quellor {

namespace {

class CUnavailableBrowserEngine : public IBrowserEngine {
 public:
  explicit CUnavailableBrowserEngine(IBrowserEvents& events) : m_events(events) {}
  void Navigate(const std::string&) override { m_events.OnEngineLost(); }

 private:
  IBrowserEvents& m_events;
};

}  // namespace

std::unique_ptr<IBrowserEngine> StartPlatformBrowserEngine(IBrowserEvents& events) {
  return std::make_unique<CUnavailableBrowserEngine>(events);
}

}  // namespace quellor
