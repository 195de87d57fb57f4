#include "submit/browser/Explorer2.h"

#include "platform/Dialog.h"
#include "res/ResourceIds.h"

namespace quellor {

CExplorer2::CExplorer2() { RegisterControlClass(kBrowserControlClass); }

CExplorer2::~CExplorer2() = default;

void CExplorer2::Navigate(const std::string& url) {
  if (m_hWnd == nullptr) return;
  if (m_engineUsed || m_engine == nullptr) {
    // Stopping the old engine may report its loss once more.
    m_engine.reset();
    m_engine = StartBrowserEngine(*this);
  }
  m_engineUsed = true;
  if (m_engine != nullptr) m_engine->Navigate(url);
}

void CExplorer2::PreSubclassWindow() {
  if (m_engine == nullptr) m_engine = StartBrowserEngine(*this);
}

void CExplorer2::OnDestroy() {
  m_engine.reset();
  m_engineUsed = false;
  CWnd::OnDestroy();
}

void CExplorer2::OnBeforeNavigate(const std::string& url) {
  if (m_hWnd != nullptr) FireEvent(*this, DISPID_BEFORENAVIGATE2, url);
}

void CExplorer2::OnNavigateError(const std::string& url) {
  if (m_hWnd != nullptr) FireEvent(*this, DISPID_NAVIGATEERROR, url);
}

void CExplorer2::OnEngineLost() { m_engineUsed = true; }

}  // namespace quellor
