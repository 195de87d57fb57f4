#include "submit/browser/BrowserEngine.h"

namespace quellor {

namespace {

BrowserEngineFactory& InstalledFactory() {
  static BrowserEngineFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<IBrowserEngine> StartBrowserEngine(IBrowserEvents& events) {
  const BrowserEngineFactory& factory = InstalledFactory();
  return factory ? factory(events) : StartPlatformBrowserEngine(events);
}

BrowserEngineFactory InstallBrowserEngineFactory(BrowserEngineFactory factory) {
  BrowserEngineFactory previous = std::move(InstalledFactory());
  InstalledFactory() = std::move(factory);
  return previous;
}

}  // namespace quellor
