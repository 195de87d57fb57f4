#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quellor {

// Which of the desktop's selections: the clipboard of copy and paste, or the
// primary selection of X11 desktops (the text selected last, pasted with the
// middle button). Desktops without a primary selection have only the first.
enum class ClipboardSelection { Clipboard, Primary };

// Plain text (UTF-8) to and from the desktop's selections. Reading may have
// to ask another program, so the text comes back through a callback, which
// may run before RequestText returns or later from the event loop; it gets
// nothing when the selection holds no text.
class IClipboardService {
 public:
  virtual ~IClipboardService() = default;

  virtual bool HasPrimarySelection() const = 0;
  virtual void SetText(ClipboardSelection selection, std::string_view utf8) = 0;
  virtual void RequestText(ClipboardSelection selection,
                           std::function<void(std::optional<std::string> utf8)> receive) = 0;
};

}  // namespace quellor
