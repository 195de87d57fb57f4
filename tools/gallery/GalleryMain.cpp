// quellor-gallery: the four windows of the program drawn by the kit, for
// judging the skin and the kit by eye. On a display the windows are shown
// side by side; with --png one window is composed without any display and
// written to a PNG file.
#include "platform/WindowSystem.h"
#include "platform/gtk/GtkBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "tools/gallery/GalleryWindows.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellor::gallery {

namespace {

constexpr const char* kUsage =
    "usage: quellor-gallery [options]\n"
    "  --window NAME        main, submit, success, failure or all (repeatable; default all)\n"
    "  --state BUTTON=STATE a button's look: normal, hover, pressed or disabled (repeatable)\n"
    "                       buttons: close, start (main); submit, busy, close (submit);\n"
    "                       confirm, link (success); again, giveup (failure); all = every button\n"
    "  --busy               submit dialog: the busy button in place of the submit button\n"
    "  --animating          main window: the animation in place of the start button\n"
    "  --frame N            animation frame 0, 1 or 2\n"
    "  --no-prompts         submit dialog: hide the two red prompts\n"
    "  --focus FIELD        submit dialog: phone or email shows the caret mark\n"
    "  --phone TEXT, --email TEXT   text typed into the two fields\n"
    "  --png FILE           compose one window without a display and write it as PNG\n"
    "  --seconds N          on a display, end after N seconds (Escape ends at once)\n";

struct Options {
  GalleryOptions gallery;
  std::vector<std::string> windows;
  std::string png;
  int seconds = 0;
};

std::optional<ButtonState> ParseState(std::string_view text) {
  if (text == "normal") return ButtonState::Normal;
  if (text == "hover") return ButtonState::Hover;
  if (text == "pressed") return ButtonState::Pressed;
  if (text == "disabled") return ButtonState::Disabled;
  return std::nullopt;
}

bool IsButtonName(std::string_view name) {
  for (std::string_view known : {"all", "close", "start", "submit", "busy", "confirm", "link", "again", "giveup"}) {
    if (name == known) return true;
  }
  return false;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--window") {
      const char* name = value();
      if (name == nullptr) return false;
      options.windows.emplace_back(name);
    } else if (arg == "--state") {
      const char* assignment = value();
      if (assignment == nullptr) return false;
      const std::string_view text = assignment;
      const auto equals = text.find('=');
      if (equals == std::string_view::npos) return false;
      const auto state = ParseState(text.substr(equals + 1));
      if (!state || !IsButtonName(text.substr(0, equals))) return false;
      options.gallery.states[std::string(text.substr(0, equals))] = *state;
    } else if (arg == "--busy") {
      options.gallery.busy = true;
    } else if (arg == "--animating") {
      options.gallery.animating = true;
    } else if (arg == "--frame") {
      const char* frame = value();
      if (frame == nullptr) return false;
      options.gallery.frame = std::atoi(frame) % CAniButton::kFrameCount;
    } else if (arg == "--no-prompts") {
      options.gallery.prompts = false;
    } else if (arg == "--focus") {
      const char* field = value();
      if (field == nullptr) return false;
      options.gallery.focus = field;
    } else if (arg == "--phone" || arg == "--email") {
      const char* text = value();
      if (text == nullptr) return false;
      (arg == "--phone" ? options.gallery.phone : options.gallery.email) = text;
    } else if (arg == "--png") {
      const char* path = value();
      if (path == nullptr) return false;
      options.png = path;
    } else if (arg == "--seconds") {
      const char* seconds = value();
      if (seconds == nullptr) return false;
      options.seconds = std::atoi(seconds);
    } else {
      return false;
    }
  }
  if (options.windows.empty() || (options.windows.size() == 1 && options.windows[0] == "all")) {
    options.windows = {"main", "submit", "success", "failure"};
  }
  // There is one keyboard focus for all windows and each new dialog takes
  // it, so the submit dialog, whose fields show the focus, comes last.
  std::stable_partition(options.windows.begin(), options.windows.end(),
                        [](const std::string& name) { return name != "submit"; });
  for (const std::string& name : options.windows) {
    if (name != "main" && name != "submit" && name != "success" && name != "failure") return false;
  }
  return true;
}

std::unique_ptr<CGalleryDialog> MakeWindow(const std::string& name, const GalleryOptions& options) {
  if (name == "main") return std::make_unique<CMainLook>(options);
  if (name == "submit") return std::make_unique<CSubmitLook>(options);
  if (name == "success") return std::make_unique<CSuccessLook>(options);
  return std::make_unique<CFailureLook>(options);
}

// Where each window goes when several are shown: side by side on a screen
// of 1460 x 1064 pixels.
CPoint TilePosition(const std::string& name) {
  if (name == "main") return {10, 10};
  if (name == "submit") return {735, 10};
  if (name == "success") return {10, 529};
  return {373, 529};
}

int WritePng(const Options& options) {
  if (options.windows.size() != 1) {
    std::fprintf(stderr, "quellor-gallery: --png takes exactly one --window\n");
    return 2;
  }
  CHeadlessBackend& headless = UseHeadlessBackend();
  std::unique_ptr<CGalleryDialog> window = MakeWindow(options.windows[0], options.gallery);
  if (!window->Create()) {
    std::fprintf(stderr, "quellor-gallery: the %s window cannot be created\n", options.windows[0].c_str());
    return 1;
  }
  const HeadlessWindowState* state = headless.State(*window);
  if (state == nullptr || state->surface == nullptr) {
    std::fprintf(stderr, "quellor-gallery: the %s window composed nothing\n", options.windows[0].c_str());
    return 1;
  }
  const cairo_status_t status = cairo_surface_write_to_png(state->surface, options.png.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "quellor-gallery: %s: %s\n", options.png.c_str(), cairo_status_to_string(status));
    return 1;
  }
  std::printf("wrote %s (%d x %d)\n", options.png.c_str(), cairo_image_surface_get_width(state->surface),
              cairo_image_surface_get_height(state->surface));
  return 0;
}

int Show(int argc, char** argv, const Options& options) {
  if (!UseGtkBackend(&argc, &argv)) {
    std::fprintf(stderr, "quellor-gallery: cannot open the display\n");
    return 1;
  }
  std::vector<std::unique_ptr<CGalleryDialog>> windows;
  for (const std::string& name : options.windows) {
    std::unique_ptr<CGalleryDialog> window = MakeWindow(name, options.gallery);
    if (!window->Create()) {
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
    CRect rect;
    window->GetWindowRect(&rect);
    std::printf("shown %s %d %d %d %d\n", name.c_str(), rect.left, rect.top, rect.Width(), rect.Height());
    windows.push_back(std::move(window));
  }
  std::fflush(stdout);
  if (options.seconds > 0) windows.front()->SetTimer(CGalleryDialog::kCloseTimer, options.seconds * 1000u);
  CWindowSystem::Get().RunModalLoop([&windows] {
    for (const auto& window : windows) {
      if (window->IsEnded()) return true;
    }
    return false;
  });
  const bool timedOut = windows.front()->TimedOut();
  for (auto& window : windows) window->DestroyWindow();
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
