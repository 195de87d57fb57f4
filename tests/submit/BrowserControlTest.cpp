#include "platform/Dialog.h"
#include "platform/headless/HeadlessDriver.h"
#include "res/ResourceIds.h"
#include "submit/browser/Explorer2.h"
#include "submit/browser/ScriptedBrowser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quellor {

// These tests give every dialog its template directly.
const DialogTemplate* FindDialogTemplate(int) { return nullptr; }

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kBrowserId = 1005;
constexpr DialogItemTemplate kItems[] = {
    {kBrowserId, DialogItemKind::Control, 37, 59, 12, 13, "", WS_CHILD | WS_VISIBLE, kBrowserControlClass},
    {IDOK, DialogItemKind::Button, 10, 90, 50, 14, "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
};
constexpr DialogTemplate kTemplate{700, 200, 120, WS_POPUP, "", "MS Shell Dlg", 8, kItems};
// A result dialog's stand-in: no browser of its own.
constexpr DialogTemplate kPlainTemplate{701, 100, 60, WS_POPUP, "", "MS Shell Dlg", 8, std::span(kItems).subspan(1)};

// A dialog holding the browser control as the submit dialog does, with an
// event sink table whose first rows must not match.
class CBrowserDialog : public CDialog {
 public:
  CBrowserDialog() : CDialog(&kTemplate) {}

  CExplorer2 m_browser;
  std::vector<std::string> m_navigations;
  std::vector<std::string> m_misrouted;
  std::function<void(const std::string&)> m_onNavigation;

  void OnBeforeNavigate2(const std::string& url) {
    m_navigations.push_back(url);
    if (m_onNavigation) m_onNavigation(url);
  }
  void OnMisrouted(const std::string& url) { m_misrouted.push_back(url); }

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kBrowserId, m_browser); }
  std::span<const EventSinkEntry> GetEventSinkTable() const override {
    static const EventSinkEntry table[] = {
        OnEvent(kBrowserId + 1, DISPID_BEFORENAVIGATE2, &CBrowserDialog::OnMisrouted),
        OnEvent(kBrowserId, DISPID_BEFORENAVIGATE2 + 1, &CBrowserDialog::OnMisrouted),
        OnEvent(kBrowserId, DISPID_BEFORENAVIGATE2, &CBrowserDialog::OnBeforeNavigate2),
    };
    return table;
  }
};

// The same control in a dialog that declares no events.
class CSilentDialog : public CDialog {
 public:
  CSilentDialog() : CDialog(&kTemplate) {}
  CExplorer2 m_browser;

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kBrowserId, m_browser); }
};

class BrowserControlTest : public ::testing::Test {
 protected:
  CHeadlessDriver& m_backend = UseHeadlessDriver();
  CScriptedBrowser m_browser;
};

TEST_F(BrowserControlTest, EngineStartsWhenTheDialogBindsItsControlAndStopsWithTheWindow) {
  CSilentDialog dialog;
  EXPECT_EQ(m_browser.EnginesStarted(), 0);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(m_browser.EnginesStarted(), 1);
  EXPECT_TRUE(m_browser.EngineRunning());
  dialog.DestroyWindow();
  EXPECT_FALSE(m_browser.EngineRunning());
  EXPECT_FALSE(m_browser.RaiseBeforeNavigate2("http://late.example/"));
}

TEST_F(BrowserControlTest, NavigateReachesTheEngineUnchanged) {
  CSilentDialog dialog;
  dialog.m_browser.Navigate("http://before.example/");  // not bound: no engine yet
  ASSERT_TRUE(dialog.Create());
  const std::string url = "http://127.0.0.1:8080/pztest/?PhoneNumber=1&Email=a%40b.cn&data=%7b%22x%22%7d%0a&md=0";
  dialog.m_browser.Navigate(url);
  dialog.m_browser.Navigate(url);
  EXPECT_THAT(m_browser.Navigations(), ElementsAre(url, url));
}

TEST_F(BrowserControlTest, EachNavigationReachesTheRowOfItsControlAndEventWithItsUrl) {
  CBrowserDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const std::string eightBit = "http://site.example/\xd6\xd0?q=%7b";
  m_browser.RaiseBeforeNavigate2("http://site.example/pztest/?a");
  m_browser.RaiseBeforeNavigate2(eightBit);
  m_browser.RaiseBeforeNavigate2("");
  EXPECT_THAT(dialog.m_navigations, ElementsAre("http://site.example/pztest/?a", eightBit, ""));
  EXPECT_THAT(dialog.m_misrouted, IsEmpty());
}

TEST_F(BrowserControlTest, DialogWithoutEventsIgnoresNavigations) {
  CSilentDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_TRUE(m_browser.RaiseBeforeNavigate2("http://site.example/"));
  EXPECT_FALSE(FireEvent(dialog.m_browser, DISPID_BEFORENAVIGATE2, "http://site.example/"));
}

TEST_F(BrowserControlTest, NavigationInsideTheModalLoopCanEndTheDialog) {
  CBrowserDialog dialog;
  dialog.m_onNavigation = [&dialog](const std::string& url) {
    if (url == "http://site.example/pztest/success.html") dialog.EndDialog(0);
  };
  m_backend.Queue([&] { m_browser.RaiseBeforeNavigate2("http://site.example/pztest/?a"); });
  m_backend.Queue([&] { m_browser.RaiseBeforeNavigate2("http://site.example/pztest/success.html"); });
  m_backend.Queue([&] { ADD_FAILURE() << "the dialog should have ended"; });
  EXPECT_EQ(dialog.DoModal(), 0);
  EXPECT_THAT(dialog.m_navigations,
              ElementsAre("http://site.example/pztest/?a", "http://site.example/pztest/success.html"));
  EXPECT_FALSE(m_browser.EngineRunning());
}

TEST_F(BrowserControlTest, NavigationsDuringANestedDialogArriveInOrder) {
  CBrowserDialog dialog;
  dialog.m_onNavigation = [&](const std::string& url) {
    if (url != "first") return;
    // A result dialog runs its own loop inside the handler, and the engine
    // goes on reporting meanwhile.
    CDialog inner(&kPlainTemplate);
    m_backend.Queue([&] { m_browser.RaiseBeforeNavigate2("second"); });
    m_backend.Queue([&] { inner.EndDialog(1); });
    inner.DoModal();
  };
  ASSERT_TRUE(dialog.Create());
  m_browser.RaiseBeforeNavigate2("first");
  EXPECT_THAT(dialog.m_navigations, ElementsAre("first", "second"));
}

TEST_F(BrowserControlTest, CrashedEngineReportsNothingAndTheNextNavigateStartsAnother) {
  CBrowserDialog dialog;
  ASSERT_TRUE(dialog.Create());
  ASSERT_TRUE(m_browser.Crash());
  EXPECT_FALSE(m_browser.RaiseBeforeNavigate2("http://site.example/pztest/success.html"));
  EXPECT_THAT(dialog.m_navigations, IsEmpty());
  // A retry after the crash is carried out by a fresh engine.
  dialog.m_browser.Navigate("http://site.example/pztest/?a");
  EXPECT_EQ(m_browser.EnginesStarted(), 2);
  EXPECT_THAT(m_browser.Navigations(), ElementsAre("http://site.example/pztest/?a"));
  ASSERT_TRUE(m_browser.RaiseBeforeNavigate2("http://site.example/pztest/success.html"));
  EXPECT_THAT(dialog.m_navigations, ElementsAre("http://site.example/pztest/success.html"));
  dialog.DestroyWindow();
  dialog.m_browser.Navigate("http://site.example/pztest/?a");
  EXPECT_EQ(m_browser.EnginesStarted(), 2) << "no engine for a window that is gone";
}

}  // namespace
}  // namespace quellor
