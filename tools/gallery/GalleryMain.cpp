// quellor-gallery: the four windows of the program, its own dialog classes
// with their set-up, put into the looks the options ask for, for judging
// the skin and the kit by eye. On a display the windows are shown side by
// side; with --png one window is composed without any display and written
// to a PNG file.
#include "app/BgDlg.h"
#include "platform/WindowSystem.h"
#include "platform/headless/HeadlessDriver.h"
#include "res/ResourceIds.h"
#include "submit/SubmitDialog.h"
#include "submit/SubmitFailDialog.h"
#include "submit/SubmitOKDialog.h"
#include "tools/gallery/GalleryDisplay.h"
#include "tools/gallery/GalleryOptions.h"
#include "ui/AniButton.h"
#include "ui/PngEncoder.h"
#include "ui/TranslucentButton.h"
#include "ui/TranslucentEdit.h"
#include "ui/TranslucentText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quellor::gallery {

namespace {

// The submit dialog's sample summary lines, one per line control.
constexpr const char* kSampleCpu = "Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz";
constexpr const char* kSampleGpu = "NVIDIA GeForce RTX 3060";
constexpr const char* kSampleMemory = "16G";
constexpr const char* kSampleOs = "Microsoft Windows 10 专业版";

// Ends a run on a display after --seconds.
constexpr UINT_PTR kCloseTimer = 99;

// What puts a created window into the looks the options ask for, as the
// mouse and the keyboard would bring them about.
class CLooks {
 public:
  CLooks(CTranslucentDialog& window, const GalleryOptions& options) : m_window(window), m_options(options) {}

  template <class TControl>
  TControl& Control(int id) {
    return dynamic_cast<TControl&>(*m_window.GetDlgItem(id));
  }

  // The state asked for the button of this gallery name, or for "all".
  void ApplyState(const char* name, int id) {
    auto found = m_options.states.find(name);
    if (found == m_options.states.end()) found = m_options.states.find("all");
    if (found == m_options.states.end()) return;
    CTranslucentButton& button = Control<CTranslucentButton>(id);
    // A press gives its capture back, so the real pointer stays free.
    switch (found->second) {
      case ButtonState::Normal: break;
      case ButtonState::Hover: button.SendMessage(WM_MOUSEHOVER); break;
      case ButtonState::Pressed:
        button.SendMessage(WM_MOUSEHOVER);
        button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam({1, 1}));
        ReleaseCapture();
        break;
      case ButtonState::Disabled: button.EnableWindow(false); break;
    }
  }

 private:
  CTranslucentDialog& m_window;
  const GalleryOptions& m_options;
};

void ApplyMainLooks(CLooks& looks, const GalleryOptions& options) {
  looks.ApplyState("close", IDC_CLOSE);
  looks.ApplyState("start", IDC_START);
  if (!options.animating) return;
  looks.Control<CTranslucentButton>(IDC_START).ShowWindow(SW_HIDE);
  CAniButton& animation = looks.Control<CAniButton>(IDC_DETECTING);
  animation.ShowWindow(SW_SHOW);
  for (int frame = 0; frame < options.frame; ++frame) animation.SendMessage(WM_TIMER, CAniButton::kTimerId);
}

void ApplySubmitLooks(CLooks& looks, CTranslucentDialog& window, const GalleryOptions& options) {
  if (options.prompts) {
    looks.Control<CTranslucentText>(IDC_PHONE_TIP).ShowWindow(SW_SHOW);
    looks.Control<CTranslucentText>(IDC_EMAIL_TIP).ShowWindow(SW_SHOW);
  }
  if (options.busy) {
    looks.Control<CTranslucentButton>(IDC_SUBMIT).ShowWindow(SW_HIDE);
    looks.Control<CTranslucentButton>(IDC_SUBMITTING).ShowWindow(SW_SHOW);
  }
  looks.ApplyState("submit", IDC_SUBMIT);
  looks.ApplyState("busy", IDC_SUBMITTING);
  looks.ApplyState("close", IDC_SUBMIT_CLOSE);
  // Typed as the keyboard would type them, each field focused in turn; the
  // focus then goes where it was asked for, else where the dialog manager
  // puts it when the dialog opens (the first enabled tab stop).
  CTranslucentEdit& phone = looks.Control<CTranslucentEdit>(IDC_PHONE);
  CTranslucentEdit& email = looks.Control<CTranslucentEdit>(IDC_EMAIL);
  for (const auto& [field, text] : {std::pair{&phone, &options.phone}, std::pair{&email, &options.email}}) {
    field->SetFocus();
    for (char c : *text) field->SendMessage(WM_CHAR, static_cast<unsigned char>(c));
  }
  if (options.focus == "phone") {
    phone.SetFocus();
  } else if (options.focus != "email") {
    CWnd* first = window.GetNextDlgTabItem(nullptr);
    (first != nullptr ? first : &window)->SetFocus();
  }
  if (auto* focused = dynamic_cast<CTranslucentEdit*>(CWnd::GetFocus()); focused != nullptr && options.selection) {
    focused->SetSel(options.selection->first, options.selection->second);
  }
}

void ApplyLooks(const std::string& name, CTranslucentDialog& window, const GalleryOptions& options) {
  CLooks looks(window, options);
  if (name == "main") {
    ApplyMainLooks(looks, options);
  } else if (name == "submit") {
    ApplySubmitLooks(looks, window, options);
  } else if (name == "success") {
    looks.ApplyState("confirm", IDOK);
    looks.ApplyState("link", IDC_SITE_LINK);
  } else {
    looks.ApplyState("again", IDOK);
    looks.ApplyState("giveup", IDCANCEL);
  }
}

// The gallery's names of the windows' buttons, by window.
struct GalleryButton {
  const char* window;
  const char* name;
  int id;
};
constexpr GalleryButton kButtons[] = {{"main", "close", IDC_CLOSE},          {"main", "start", IDC_START},
                                      {"submit", "submit", IDC_SUBMIT},      {"submit", "busy", IDC_SUBMITTING},
                                      {"submit", "close", IDC_SUBMIT_CLOSE}, {"success", "confirm", IDOK},
                                      {"success", "link", IDC_SITE_LINK},    {"failure", "again", IDOK},
                                      {"failure", "giveup", IDCANCEL}};

const char* ButtonName(std::string_view window, int id) {
  for (const GalleryButton& button : kButtons) {
    if (window == button.window && id == button.id) return button.name;
  }
  return nullptr;
}

// The submit dialog's fields by the gallery's names.
constexpr std::pair<const char*, int> kFields[] = {{"phone", IDC_PHONE}, {"email", IDC_EMAIL}};

// Prints where a window on the screen is, and its visible buttons and its
// fields, so that a script can point at them: "shown LABEL X Y W H",
// "button LABEL NAME X Y W H", "edit LABEL NAME X Y W H" (logical pixels).
// `kind` names the window's buttons.
void PrintShown(const char* label, std::string_view kind, const CTranslucentDialog& window) {
  CRect rect;
  window.GetWindowRect(&rect);
  std::printf("shown %s %d %d %d %d\n", label, rect.left, rect.top, rect.Width(), rect.Height());
  for (const GalleryButton& button : kButtons) {
    const CWnd* control = kind == button.window ? window.GetDlgItem(button.id) : nullptr;
    // The control's own flag: a modal dialog says where it is before it shows.
    if (control == nullptr || (control->GetStyle() & WS_VISIBLE) == 0) continue;
    control->GetWindowRect(&rect);
    std::printf("button %s %s %d %d %d %d\n", label, button.name, rect.left, rect.top, rect.Width(), rect.Height());
  }
  for (const auto& [field, id] : kFields) {
    const CWnd* control = window.GetDlgItem(id);
    if (control == nullptr) continue;
    control->GetWindowRect(&rect);
    std::printf("edit %s %s %d %d %d %d\n", label, field, rect.left, rect.top, rect.Width(), rect.Height());
  }
  std::fflush(stdout);
}

// The failure dialog as a time-out opens it over the submit dialog, saying
// where it shows.
class CGalleryModal : public CSubmitFailDialog {
 protected:
  bool OnInitDialog() override {
    const bool focus = CSubmitFailDialog::OnInitDialog();
    PrintShown("modal", "failure", *this);
    return focus;
  }
};

// A window of the program as the gallery runs it: Escape ends it, whatever
// the window itself does with the key, and the gallery's own timer is not
// passed on. A button's click prints its name instead of running the
// program's command (a detection, a submission, the window's end), so the
// window stays for the next look and a script sees the click arrive.
template <class TDialog>
class CGalleryWindow : public TDialog {
 public:
  template <class... TArgs>
  CGalleryWindow(std::string name, bool modal, TArgs&&... args)
      : TDialog(std::forward<TArgs>(args)...), m_strName(std::move(name)), m_bModal(modal) {}

 protected:
  bool PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
      this->EndDialog(IDCANCEL);
      return true;
    }
    return TDialog::PreTranslateMessage(pMsg);
  }
  void OnTimer(UINT_PTR id) override {
    if (id != kCloseTimer) TDialog::OnTimer(id);
  }
  bool OnCommand(int id, UINT code) override {
    const char* button = code == BN_CLICKED ? ButtonName(m_strName, id) : nullptr;
    if (button == nullptr) return TDialog::OnCommand(id, code);
    std::printf("command %s %s\n", m_strName.c_str(), button);
    std::fflush(stdout);
    if (m_bModal && id == IDC_SUBMIT) {
      // Run from the submit dialog's handler, as the program's time-out
      // runs it: the submit dialog is disabled until it ends.
      std::puts("modal open");
      CGalleryModal failure;
      std::printf("modal ended %d\n", failure.DoModal());
      std::fflush(stdout);
    }
    return true;
  }

 private:
  std::string m_strName;
  bool m_bModal;
};

// The window created with its looks applied, or nullptr.
std::unique_ptr<CTranslucentDialog> MakeWindow(const std::string& name, const GalleryOptions& options) {
  std::unique_ptr<CTranslucentDialog> window;
  if (name == "main") {
    // The looks need no settings.
    window = std::make_unique<CGalleryWindow<CBgDlg>>(name, false, Settings{});
  } else if (name == "submit") {
    auto submit = std::make_unique<CGalleryWindow<CSubmitDialog>>(name, options.modal);
    submit->m_strCpu = kSampleCpu;
    submit->m_strGpu = kSampleGpu;
    submit->m_strMemory = kSampleMemory;
    submit->m_strOs = kSampleOs;
    window = std::move(submit);
  } else if (name == "success") {
    window = std::make_unique<CGalleryWindow<CSubmitOKDialog>>(name, false);
  } else {
    window = std::make_unique<CGalleryWindow<CSubmitFailDialog>>(name, false);
  }
  if (!window->Create()) return nullptr;
  ApplyLooks(name, *window, options);
  return window;
}

// Where each window goes when several are shown: side by side on a screen
// of 1460 x 1064 pixels.
CPoint TilePosition(const std::string& name) {
  if (name == "main") return {10, 10};
  if (name == "submit") return {735, 10};
  if (name == "success") return {10, 529};
  return {373, 529};
}

// The controls that draw text of their own rather than an image (the
// submit dialog's lines, prompts and fields): the places where two drawing
// libraries may lay glyphs out differently.
constexpr int kTextControls[] = {IDC_CPU,       IDC_GPU,       IDC_MEMORY, IDC_OS,
                                 IDC_PHONE_TIP, IDC_EMAIL_TIP, IDC_PHONE,  IDC_EMAIL};

// Prints "text-box X Y WIDTH HEIGHT" (logical pixels) around each of them.
// A text line runs on past its control, so its box reaches the window's
// right edge; a field clips its text to itself.
void PrintTextBoxes(const CTranslucentDialog& window) {
  CRect client;
  window.GetClientRect(&client);
  constexpr int kMargin = 3;
  constexpr int kLineHeight = 22;  // of the 14-pixel font, with room
  for (int id : kTextControls) {
    CWnd* control = window.GetDlgItem(id);
    if (control == nullptr) continue;
    CRect rect;
    control->GetWindowRect(&rect);
    window.ScreenToClient(&rect);
    const bool line = dynamic_cast<CTranslucentText*>(control) != nullptr;
    const int left = rect.left - kMargin;
    const int top = rect.top - kMargin;
    const int right = line ? client.right : rect.right + kMargin;
    // A line's glyphs hang below a control shorter than the font's line.
    const int bottom = (line ? std::max<int>(rect.bottom, rect.top + kLineHeight) : rect.bottom) + kMargin;
    std::printf("text-box %d %d %d %d\n", left, top, right - left, bottom - top);
  }
}

// Empties every text the window draws of its own and recomposes.
void RemoveTexts(CTranslucentDialog& window) {
  for (int id : kTextControls) {
    CWnd* control = window.GetDlgItem(id);
    if (auto* field = dynamic_cast<CTranslucentEdit*>(control)) {
      field->SetText("");
    } else if (control != nullptr) {
      control->SetWindowText("");
    }
  }
  window.UpdateView();
}

int WritePng(const Options& options) {
  if (options.windows.size() != 1) {
    std::fprintf(stderr, "quellor-gallery: --png takes exactly one --window\n");
    return 2;
  }
  CHeadlessDriver& headless = UseHeadlessDriver();
  headless.SetScaleFactor(options.scale);
  headless.SetComposited(options.composited);
  std::unique_ptr<CTranslucentDialog> window = MakeWindow(options.windows[0], options.gallery);
  if (window == nullptr) {
    std::fprintf(stderr, "quellor-gallery: the %s window cannot be created\n", options.windows[0].c_str());
    return 1;
  }
  if (options.noText) RemoveTexts(*window);
  const HeadlessWindowState* state = headless.State(*window);
  if (state == nullptr || state->surface == nullptr) {
    std::fprintf(stderr, "quellor-gallery: the %s window composed nothing\n", options.windows[0].c_str());
    return 1;
  }
  const std::vector<unsigned char> png = EncodePng(*state->surface);
  FILE* file = std::fopen(options.png.c_str(), "wb");
  const bool written = file != nullptr && !png.empty() && std::fwrite(png.data(), 1, png.size(), file) == png.size();
  if (file == nullptr || std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "quellor-gallery: %s: cannot write the PNG\n", options.png.c_str());
    return 1;
  }
  std::printf("wrote %s (%d x %d)\n", options.png.c_str(), state->surface->Width(), state->surface->Height());
  if (options.textBoxes) PrintTextBoxes(*window);
  return 0;
}

int Show(int argc, char** argv, const Options& options) {
  if (!UseDisplayBackend(&argc, &argv)) {
    std::fprintf(stderr, "quellor-gallery: cannot open the display\n");
    return 1;
  }
  std::vector<std::unique_ptr<CTranslucentDialog>> windows;
  for (const std::string& name : options.windows) {
    std::unique_ptr<CTranslucentDialog> window = MakeWindow(name, options.gallery);
    if (window == nullptr) {
      std::fprintf(stderr, "quellor-gallery: the %s window cannot be created\n", name.c_str());
      return 1;
    }
    if (options.windows.size() > 1) {
      const CPoint at = TilePosition(name);
      CRect rect;
      window->GetWindowRect(&rect);
      window->MoveWindow(at.x, at.y, rect.Width(), rect.Height());
      window->UpdateView();
    }
    PrintShown(name.c_str(), name, *window);
    windows.push_back(std::move(window));
  }
  std::fflush(stdout);
  CWindowSystem& system = CWindowSystem::Get();
  std::uint64_t deadline = std::numeric_limits<std::uint64_t>::max();
  if (options.seconds > 0) {
    deadline = system.Now() + options.seconds * 1000u;
    // Only wakes the loop when the time is up.
    windows.front()->SetTimer(kCloseTimer, options.seconds * 1000u);
  }
  bool timedOut = false;
  system.RunModalLoop([&] {
    timedOut = system.Now() >= deadline;
    return timedOut ||
           std::any_of(windows.begin(), windows.end(), [](const auto& window) { return window->IsEnded(); });
  });
  // What was typed and pasted into the fields.
  for (auto& window : windows) {
    for (const auto& [field, id] : kFields) {
      if (auto* edit = dynamic_cast<CTranslucentEdit*>(window->GetDlgItem(id))) {
        std::printf("field %s %s\n", field, edit->GetText().c_str());
      }
    }
    window->DestroyWindow();
  }
  std::printf("ended%s\n", timedOut ? " by time" : "");
  return 0;
}

}  // namespace

}  // namespace quellor::gallery

int main(int argc, char** argv) {
  using namespace quellor::gallery;
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return options.png.empty() ? Show(argc, argv, options) : WritePng(options);
}
