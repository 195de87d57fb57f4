/*
 * Turns the gallery's command line into an Options value and holds the usage text that main prints
 * when parsing fails. ParseOptions walks the arguments once, storing each option as it meets it
 * and leaving the validation of button states to two small helpers. Window names are only
 * collected during the walk; defaults, order and validity are settled afterwards, when the whole
 * list is known. A false return can leave the options partly filled, so the caller must not use
 * them then.
 */
#include "tools/gallery/GalleryOptions.h"

#include "ui/AniButton.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace quellor::gallery {

const char* const kUsage =
    "usage: quellor-gallery [options]\n"
    "  --window NAME        main, submit, success, failure or all (repeatable; default all)\n"
    "  --state BUTTON=STATE a button's look: normal, hover, pressed or disabled (repeatable)\n"
    "                       buttons: close, start (main); submit, busy, close (submit);\n"
    "                       confirm, link (success); again, giveup (failure); all = every button\n"
    "  --busy               submit dialog: the busy button in place of the submit button\n"
    "  --animating          main window: the animation in place of the start button\n"
    "  --frame N            animation frame 0, 1 or 2\n"
    "  --no-prompts         submit dialog: hide the two red prompts\n"
    "  --focus FIELD        submit dialog: phone or email shows the caret\n"
    "  --select FROM:TO     submit dialog: characters FROM to TO of the focused field selected\n"
    "  --phone TEXT, --email TEXT   text typed into the two fields\n"
    "  --png FILE           compose one window without a display and write it as PNG\n"
    "  --scale N            with --png: compose for a display of scale N\n"
    "  --no-compositor      with --png: compose as for a display without a compositor\n"
    "  --text-boxes         with --png: print where the window draws text of its own\n"
    "  --no-text            with --png: leave that text out (the skin under it)\n"
    "  --seconds N          on a display, end after N seconds (Escape ends at once)\n"
    "  --modal              on a display: submit opens the failure dialog modally over the submit dialog\n"
    "On a display each window prints \"shown WINDOW X Y W H\", its buttons \"button WINDOW NAME X Y W H\"\n"
    "and its fields \"edit WINDOW NAME X Y W H\"\n"
    "(screen, logical pixels); a click prints \"command WINDOW NAME\" (the program's own handler does not\n"
    "run); at the end the submit dialog prints \"field phone TEXT\" and \"field email TEXT\".\n";

namespace {

// Matches the whole text, case included; anything else gives nullopt, which makes ParseOptions
// fail.
std::optional<ButtonState> ParseState(std::string_view text) {
  if (text == "normal") return ButtonState::Normal;
  if (text == "hover") return ButtonState::Hover;
  if (text == "pressed") return ButtonState::Pressed;
  if (text == "disabled") return ButtonState::Disabled;
  return std::nullopt;
}

// Accepts the names that ApplyLooks hands to CLooks::ApplyState, plus the fallback "all"; a new
// button needs its name here too, or --state refuses it. The window is not considered, so
// "start=hover" passes for the submit dialog and simply has no effect there.
bool IsButtonName(std::string_view name) {
  for (std::string_view known : {"all", "close", "start", "submit", "busy", "confirm", "link", "again", "giveup"}) {
    if (name == known) return true;
  }
  return false;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. The value may itself begin with dashes: "--phone --busy" types "--busy". At
    // the end of the line it gives nullptr.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--window") {
      const char* name = value();
      if (name == nullptr) return false;
      options.windows.emplace_back(name);
    } else if (arg == "--state") {
      const char* assignment = value();
      if (assignment == nullptr) return false;
      const std::string_view text = assignment;
      // "close=hover" splits at index 5 into the button "close" and the state "hover".
      const auto equals = text.find('=');
      if (equals == std::string_view::npos) return false;
      const auto state = ParseState(text.substr(equals + 1));
      if (!state || !IsButtonName(text.substr(0, equals))) return false;
      // A repeated button keeps its last state.
      options.gallery.states[std::string(text.substr(0, equals))] = *state;
    } else if (arg == "--busy") {
      options.gallery.busy = true;
    } else if (arg == "--modal") {
      options.gallery.modal = true;
    } else if (arg == "--animating") {
      options.gallery.animating = true;
    } else if (arg == "--frame") {
      const char* frame = value();
      if (frame == nullptr) return false;
      // The remainder wraps large numbers: with three frames, 4 becomes 1. Text that is not a
      // number counts as 0.
      options.gallery.frame = std::atoi(frame) % CAniButton::kFrameCount;
    } else if (arg == "--no-prompts") {
      options.gallery.prompts = false;
    } else if (arg == "--focus") {
      const char* field = value();
      if (field == nullptr) return false;
      options.gallery.focus = field;
    } else if (arg == "--select") {
      const char* range = value();
      const char* colon = range != nullptr ? std::strchr(range, ':') : nullptr;
      if (colon == nullptr) return false;
      // The first strtoul stops at the colon, so "2:5" gives 2 and 5; a side without digits gives
      // 0.
      options.gallery.selection.emplace(std::strtoul(range, nullptr, 10), std::strtoul(colon + 1, nullptr, 10));
    } else if (arg == "--phone" || arg == "--email") {
      const char* text = value();
      if (text == nullptr) return false;
      (arg == "--phone" ? options.gallery.phone : options.gallery.email) = text;
    } else if (arg == "--png") {
      const char* path = value();
      if (path == nullptr) return false;
      options.png = path;
    } else if (arg == "--scale") {
      const char* scale = value();
      // atoi gives 0 for text that is not a number, so this test refuses that as well as zero and
      // negative scales.
      if (scale == nullptr || std::atoi(scale) < 1) return false;
      options.scale = std::atoi(scale);
    } else if (arg == "--no-compositor") {
      options.composited = false;
    } else if (arg == "--text-boxes") {
      options.textBoxes = true;
    } else if (arg == "--no-text") {
      options.noText = true;
    } else if (arg == "--seconds") {
      const char* seconds = value();
      if (seconds == nullptr) return false;
      // With 0, Show sets no deadline and the windows stay until one is ended.
      options.seconds = std::atoi(seconds);
    } else {
      return false;
    }
  }
  // "all" stands for the four windows only when it is the sole name; beside others it fails the
  // check below. Since no --window also means four, --png needs one named explicitly.
  if (options.windows.empty() || (options.windows.size() == 1 && options.windows[0] == "all")) {
    options.windows = {"main", "submit", "success", "failure"};
  }
  // There is one keyboard focus for all windows and each new dialog takes
  // it, so the submit dialog, whose fields show the focus, comes last.
  std::stable_partition(options.windows.begin(), options.windows.end(),
                        [](const std::string& name) { return name != "submit"; });
  // MakeWindow and ApplyLooks treat every name they do not recognise as the failure dialog, so a
  // misspelt one has to be stopped here.
  for (const std::string& name : options.windows) {
    if (name != "main" && name != "submit" && name != "success" && name != "failure") return false;
  }
  return true;
}

}  // namespace quellor::gallery
