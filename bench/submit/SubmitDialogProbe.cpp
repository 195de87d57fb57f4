// The whole submit dialog with the real engine, timed: the program's submit
// dialog on the GTK backend, its fields typed into once the engine is ready,
// the submit command, and the success page reached through a redirecting
// loopback server; the success dialog is then confirmed and the submit
// dialog ends. Prints "name value" lines for browser_bench.py.
//
//   submit_dialog_probe HELPER SITE_ROOT

#include "platform/WindowSystem.h"
#include "platform/gtk/GtkBackend.h"
#include "res/ResourceIds.h"
#include "submit/SubmitDialog.h"
#include "submit/SubmitOKDialog.h"
#include "submit/browser/linux/HelperBrowserEngine.h"
#include "tests/submit/ProcessTree.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace quellor {

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// What the probe sees of the engine the dialog's browser control starts.
struct Observations {
  std::string successUrl;
  Clock::time_point started, ready, pressed, success;
  bool isReady = false;
  bool reachedSuccess = false;
  bool lost = false;
};

// The helper engine, with the events it reports to the control noted on the
// way.
class CObservedEngine : public IBrowserEngine, private IBrowserEvents {
 public:
  CObservedEngine(IBrowserEvents& control, const std::string& helper, Observations& seen)
      : m_control(control), m_seen(seen), m_engine(*this, helper) {}
  void Navigate(const std::string& url) override { m_engine.Navigate(url); }

 private:
  void OnBeforeNavigate(const std::string& url) override {
    if (url == m_seen.successUrl && !m_seen.reachedSuccess) {
      m_seen.success = Clock::now();
      m_seen.reachedSuccess = true;
    }
    m_control.OnBeforeNavigate(url);
  }
  void OnEngineReady() override {
    m_seen.ready = Clock::now();
    m_seen.isReady = true;
    m_control.OnEngineReady();
  }
  void OnLoadEnded(bool failed) override { m_control.OnLoadEnded(failed); }
  void OnEngineLost() override {
    m_seen.lost = true;
    m_control.OnEngineLost();
  }

  IBrowserEvents& m_control;
  Observations& m_seen;
  CHelperBrowserEngine m_engine;
};

constexpr UINT_PTR kScriptTimer = 4242;
constexpr int kGiveUpMs = 20000;

// The program's submit dialog with a script on a timer of its own: the
// player's part, done by messages.
class CScriptedSubmitDialog : public CSubmitDialog {
 public:
  explicit CScriptedSubmitDialog(Observations& seen) : m_seen(seen) {}

 protected:
  bool OnInitDialog() override {
    CSubmitDialog::OnInitDialog();
    m_opened = Clock::now();
    SetTimer(kScriptTimer, 5);
    return true;
  }
  void OnTimer(UINT_PTR id) override {
    if (id != kScriptTimer) return CSubmitDialog::OnTimer(id);
    if (MillisecondsBetween(m_opened, Clock::now()) > kGiveUpMs || m_seen.lost) {
      EndDialog(-5);
    } else if (m_seen.reachedSuccess) {
      // The success dialog runs now; confirm it, and the submit dialog ends.
      for (HWND window : CWindowSystem::Get().TopLevels()) {
        if (auto* success = dynamic_cast<CSubmitOKDialog*>(CWnd::FromHandle(window))) success->EndDialog(IDOK);
      }
    } else if (m_seen.isReady && !m_pressed) {
      m_pressed = true;
      Type(IDC_PHONE, "13800138000");
      Type(IDC_EMAIL, "player@qq.com");
      m_seen.pressed = Clock::now();
      SendMessage(WM_COMMAND, MakeCommandParam(IDC_SUBMIT, BN_CLICKED));
    }
  }

 private:
  void Type(int field, const std::string& text) {
    for (const char c : text) GetDlgItem(field)->SendMessage(WM_CHAR, static_cast<unsigned char>(c));
  }

  Observations& m_seen;
  Clock::time_point m_opened;
  bool m_pressed = false;
};

}  // namespace
}  // namespace quellor

int main(int argc, char** argv) {
  using namespace quellor;
  if (argc != 3) {
    std::fprintf(stderr, "usage: submit_dialog_probe HELPER SITE_ROOT\n");
    return 2;
  }
  if (!UseGtkBackend(&argc, &argv)) return 1;
  const std::string helper = argv[1];
  Observations seen;
  seen.successUrl = std::string(argv[2]) + "pztest/success.html";
  InstallBrowserEngineFactory([&](IBrowserEvents& control) -> std::unique_ptr<IBrowserEngine> {
    seen.started = Clock::now();
    return std::make_unique<CObservedEngine>(control, helper, seen);
  });

  CScriptedSubmitDialog dialog(seen);
  dialog.m_settings = Settings{argv[2], "Abcdefghij0123456789KLMNOPQRSTUV"};
  dialog.m_report = Json::Value(Json::objectValue);
  dialog.m_report["DirectX"] = "12";
  const int result = dialog.DoModal();
  if (result != 0 || !seen.reachedSuccess) {
    std::fprintf(stderr, "the submit dialog ended with %d, %s\n", result,
                 seen.lost             ? "engine lost"
                 : seen.reachedSuccess ? "after the success page"
                                       : "without success");
    return 1;
  }
  std::printf("dialog_ready_ms %.1f\n", MillisecondsBetween(seen.started, seen.ready));
  std::printf("dialog_press_ms %.2f\n", MillisecondsBetween(seen.pressed, seen.success));
  std::printf("dialog_program_peak_mb %.1f\n", test::PeakMegabytes("self"));
  return 0;
}
