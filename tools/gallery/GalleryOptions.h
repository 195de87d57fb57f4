#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quellor::gallery {

// How the gallery asks a button to look.
enum class ButtonState { Normal, Hover, Pressed, Disabled };

// What the gallery shows beyond each window's own set-up.
struct GalleryOptions {
  // Button states by the gallery's button names ("close", "start", ...);
  // the entry "all" applies to every button without its own entry.
  std::map<std::string, ButtonState> states;
  bool busy = false;       // submit dialog: the busy button in the submit button's place
  bool animating = false;  // main window: the animation in the start button's place
  int frame = 0;           // animation frame shown (0 to 2)
  bool prompts = true;     // submit dialog: both red prompts shown
  std::string focus;       // submit dialog: "phone" or "email" shows the caret there
  // Submit dialog: characters selected in the focused field, from and to.
  std::optional<std::pair<std::size_t, std::size_t>> selection;
  std::string phone = "13812345678";
  std::string email = "player@example.com";
  // On a display: the submit button opens the failure dialog modally over
  // the submit dialog, as a time-out does.
  bool modal = false;
};

// The command line.
struct Options {
  GalleryOptions gallery;
  std::vector<std::string> windows;
  std::string png;
  int scale = 1;           // --png only
  bool composited = true;  // --png only
  bool textBoxes = false;  // --png only
  bool noText = false;     // --png only
  int seconds = 0;
};

// Reads the command line into `options`; false when it is not understood.
bool ParseOptions(int argc, char** argv, Options& options);
// The options, for a command line that is not understood.
extern const char* const kUsage;

}  // namespace quellor::gallery
