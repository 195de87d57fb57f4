#pragma once

#include "platform/Clipboard.h"

#include <string>
#include <string_view>

namespace quellor {

// The Windows clipboard (CF_UNICODETEXT) behind the framework's clipboard
// service, the text converted between UTF-8 and UTF-16. Windows answers
// while the clipboard is open, so RequestText calls back before it returns.
//
// Windows has no primary selection: HasPrimarySelection is false, which is
// what the kit asks before it uses one; SetText of the primary selection
// changes nothing (above all not the clipboard), and RequestText of it calls
// back at once with nothing.
//
// Use it on the window thread only (ClipboardNative.h).
class CWin32Clipboard : public IClipboardService {
 public:
  bool HasPrimarySelection() const override { return false; }
  void SetText(ClipboardSelection selection, std::string_view utf8) override;
  void RequestText(ClipboardSelection selection, std::function<void(std::optional<std::string> utf8)> receive) override;
};

// Windows ends a line of text with CR LF, the framework with LF. Text for
// the clipboard gets CR LF for every LF that has no CR before it; text from
// it loses the CR of each CR LF (a lone CR stays).
std::string ToCrLfLineEnds(std::string_view text);
std::string ToLfLineEnds(std::string_view text);

}  // namespace quellor
