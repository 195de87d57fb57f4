#pragma once

#include "platform/Clipboard.h"

namespace quellor {

// The desktop's clipboard and primary selection through GTK's clipboards.
class CGtkClipboard : public IClipboardService {
 public:
  bool HasPrimarySelection() const override { return true; }
  void SetText(ClipboardSelection selection, std::string_view utf8) override;
  void RequestText(ClipboardSelection selection, std::function<void(std::optional<std::string> utf8)> receive) override;
};

}  // namespace quellor
