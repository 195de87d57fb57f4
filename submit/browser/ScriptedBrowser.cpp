#include "submit/browser/ScriptedBrowser.h"

namespace quellor {

class CScriptedBrowser::Engine : public IBrowserEngine {
 public:
  Engine(CScriptedBrowser& owner, IBrowserEvents& events) : m_owner(&owner), m_events(events) {
    m_owner->m_engine = this;
    ++m_owner->m_started;
  }
  ~Engine() override { Detach(); }

  void Navigate(const std::string& url) override {
    if (m_owner != nullptr) m_owner->m_navigations.push_back(url);
  }

  IBrowserEvents& Events() { return m_events; }

  // The owner forgets this engine; a crashed engine is no longer reachable.
  void Detach() {
    if (m_owner != nullptr && m_owner->m_engine == this) m_owner->m_engine = nullptr;
    m_owner = nullptr;
  }

 private:
  CScriptedBrowser* m_owner;
  IBrowserEvents& m_events;
};

CScriptedBrowser::CScriptedBrowser() {
  m_previous = InstallBrowserEngineFactory([this](IBrowserEvents& events) -> std::unique_ptr<IBrowserEngine> {
    return std::make_unique<Engine>(*this, events);
  });
}

CScriptedBrowser::~CScriptedBrowser() {
  if (m_engine != nullptr) m_engine->Detach();
  InstallBrowserEngineFactory(std::move(m_previous));
}

bool CScriptedBrowser::RaiseBeforeNavigate2(const std::string& url) {
  if (m_engine == nullptr) return false;
  m_engine->Events().OnBeforeNavigate(url);
  return true;
}

bool CScriptedBrowser::RaiseLoadEnded(bool failed) {
  if (m_engine == nullptr) return false;
  m_engine->Events().OnLoadEnded(failed);
  return true;
}

bool CScriptedBrowser::RaiseNavigateError(const std::string& url) {
  if (m_engine == nullptr) return false;
  m_engine->Events().OnNavigateError(url);
  return true;
}

bool CScriptedBrowser::Crash() {
  if (m_engine == nullptr) return false;
  Engine* engine = m_engine;
  engine->Detach();
  engine->Events().OnEngineLost();
  return true;
}

}  // namespace quellor
