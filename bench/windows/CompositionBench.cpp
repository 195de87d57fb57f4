// Compositions on GDI+ (run under Wine, or on Windows): one full
// composition of the main window and of the submit dialog through the
// kit's UpdateView on the headless backend, at single and double scale;
// the first composition of a process, which starts GDI+ and makes the
// fonts; and one image drawn the two ways the drawing layer can, blended
// directly (unscaled, at whole pixels) and through GDI+ (at a fractional
// place). Prints median and best times; nothing is asserted.
//   quellor_composition_bench [ROUNDS]
#include "app/BgDlg.h"
#include "platform/headless/HeadlessDriver.h"
#include "res/ResourceIds.h"
#include "submit/SubmitDialog.h"
#include "ui/Graphics.h"
#include "ui/ResourceImages.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace quellor {

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double TimeOnce(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return Milliseconds(Clock::now() - start);
}

void Report(const char* name, int rounds, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) times.push_back(TimeOnce(work));
  std::sort(times.begin(), times.end());
  std::printf("%-44s median %7.2f ms  best %7.2f ms  (%d rounds)\n", name, times[times.size() / 2], times.front(),
              rounds);
}

void PrepareSubmitDialog(CSubmitDialog& dialog, CHeadlessDriver& headless) {
  dialog.m_strCpu = "Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz";
  dialog.m_strGpu = "NVIDIA GeForce RTX 3060";
  dialog.m_strMemory = "16G";
  dialog.m_strOs = "Microsoft Windows 10 专业版";
  dialog.Create();
  // Both prompts shown and both fields typed into: every text it can draw.
  for (int tip : {IDC_PHONE_TIP, IDC_EMAIL_TIP})
    dynamic_cast<CTranslucentWnd&>(*dialog.GetDlgItem(tip)).ShowWindow(SW_SHOW);
  for (const auto& [field, text] : {std::pair{IDC_PHONE, "13812345678"}, std::pair{IDC_EMAIL, "player@example.com"}}) {
    CWnd& edit = *dialog.GetDlgItem(field);
    edit.SetFocus();
    headless.TypeText(edit, text);
  }
  dialog.SetFocus();
}

void Run(int rounds) {
  {
    // The first text of the process starts GDI+ and makes its fonts.
    CHeadlessDriver& headless = UseHeadlessDriver();
    CSubmitDialog dialog;
    std::printf("%-44s %7.2f ms\n", "submit dialog: created, first composition",
                TimeOnce([&] { PrepareSubmitDialog(dialog, headless); }));
  }
  for (int scale : {1, 2}) {
    CHeadlessDriver& headless = UseHeadlessDriver();
    headless.SetScaleFactor(scale);
    CBgDlg main(Settings{});
    main.Create();
    char name[64];
    std::snprintf(name, sizeof name, "main window, scale %d", scale);
    Report(name, rounds, [&] { main.UpdateView(); });
  }
  for (int scale : {1, 2}) {
    CHeadlessDriver& headless = UseHeadlessDriver();
    headless.SetScaleFactor(scale);
    CSubmitDialog dialog;
    PrepareSubmitDialog(dialog, headless);
    char name[64];
    std::snprintf(name, sizeof name, "submit dialog, scale %d", scale);
    Report(name, rounds, [&] { dialog.UpdateView(); });
  }
  const CImage background = LoadImageFromResource(IDB_MAIN_BACKGROUND);
  CImage target = CImage::Create(background.GetWidth() + 1, background.GetHeight() + 1);
  const float width = static_cast<float>(background.GetWidth());
  const float height = static_cast<float>(background.GetHeight());
  Report("background 715 x 509, blended directly", rounds, [&] {
    CGraphics(target).DrawImage(background, RectF{0, 0, width, height});
  });
  Report("background 715 x 509, through GDI+", rounds, [&] {
    CGraphics(target).DrawImage(background, RectF{0.5f, 0.5f, width, height});
  });
}

}  // namespace

}  // namespace quellor

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  quellor::Run(rounds);
  return 0;
}
