// What assistive technology is told of windows and what it may do with
// them, answered by the window system from the records and their objects.
#include "platform/Accessibility.h"

#include "platform/WindowSystem.h"

#include <algorithm>

namespace quellor {

namespace {

CWindowSystem& System() { return CWindowSystem::Get(); }

IClipboardService* Clipboard() { return System().HasBackend() ? System().Backend().Clipboard() : nullptr; }

AccessibleRole RoleOfClass(HWND window) {
  switch (window->windowClass) {
    case WindowClass::Dialog:
      if (window->parent != nullptr) return AccessibleRole::None;
      return System().IsMainWindow(window) ? AccessibleRole::Frame : AccessibleRole::Dialog;
    case WindowClass::Button: return AccessibleRole::PushButton;
    case WindowClass::Edit: return AccessibleRole::Entry;
    case WindowClass::Static: return AccessibleRole::Label;
    case WindowClass::Generic: return AccessibleRole::None;
  }
  return AccessibleRole::None;
}

}  // namespace

void DescribeWindowRecord(HWND self, AccessibleDescription& description) {
  if (!System().IsWindow(self)) return;
  description.role = self->accessibleRole.value_or(RoleOfClass(self));
  const bool entry = description.role == AccessibleRole::Entry;
  // An entry's text is its value; its name is the label beside it.
  description.name = !self->accessibleName.empty() ? self->accessibleName : entry ? std::string() : self->text;
  description.value = entry ? self->text : std::string();
  description.description = self->accessibleDescription;
  if (self->parent == nullptr) {
    description.bounds = self->rect;
  } else {
    const CPoint origin = self->ScreenOrigin() - self->TopLevel()->ScreenOrigin();
    description.bounds = CRect(origin, self->rect.Size());
  }
  description.visible = true;
  description.enabled = true;
  for (HWND each = self; each != nullptr; each = each->parent) {
    if (!each->IsVisible()) description.visible = false;
    if (!each->IsEnabled()) description.enabled = false;
  }
  const bool button = description.role == AccessibleRole::PushButton || description.role == AccessibleRole::Link;
  const bool takesFocus =
      (self->windowClass == WindowClass::Button || self->windowClass == WindowClass::Edit) && (button || entry);
  description.focusable = takesFocus && description.visible && description.enabled;
  description.focused = System().Focus() == self;
  description.clickable = button;
  description.editable = entry && description.enabled;
  description.caret = description.selectionStart = description.selectionEnd =
      AccessibleCharacterCount(description.value);
}

AccessibleDescription DescribeAccessible(HWND window) {
  AccessibleDescription description;
  if (!System().IsWindow(window)) return description;
  if (window->object != nullptr) {
    window->object->DescribeAccessible(description);
  } else {
    DescribeWindowRecord(window, description);
  }
  return description;
}

std::vector<HWND> AccessibleChildren(HWND topLevel) {
  std::vector<HWND> children;
  if (!System().IsWindow(topLevel)) return children;
  std::vector<std::pair<HWND, CRect>> placed;
  for (HWND child : topLevel->children) {
    const AccessibleDescription description = DescribeAccessible(child);
    if (description.role != AccessibleRole::None) placed.emplace_back(child, description.bounds);
  }
  // Windows in the same place (a button and the one shown instead of it)
  // keep the order of the window's children.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& a, const auto& b) { return a.second.top < b.second.top; });
  for (auto row = placed.begin(); row != placed.end();) {
    const int rowBottom = row->second.bottom;
    const auto rowEnd =
        std::find_if(row, placed.end(), [rowBottom](const auto& each) { return each.second.top >= rowBottom; });
    std::stable_sort(row, rowEnd, [](const auto& a, const auto& b) { return a.second.left < b.second.left; });
    for (auto each = row; each != rowEnd; ++each) children.push_back(each->first);
    row = rowEnd == row ? row + 1 : rowEnd;
  }
  return children;
}

bool AccessibleClick(HWND window) {
  const AccessibleDescription description = DescribeAccessible(window);
  if (!description.clickable || !description.visible || !description.enabled) return false;
  System().Post(window, BM_CLICK, 0, 0);
  return true;
}

bool AccessibleFocus(HWND window) {
  const AccessibleDescription description = DescribeAccessible(window);
  if (!description.focusable) return false;
  System().SetFocus(window);
  return System().Focus() == window;
}

namespace {

// Whether the window is an entry that takes input now; one that may not be
// edited (read-only) still takes a selection.
bool IsEntryTakingInput(HWND window, bool toEdit) {
  const AccessibleDescription description = DescribeAccessible(window);
  return description.role == AccessibleRole::Entry && description.visible && description.enabled &&
         (description.editable || !toEdit);
}

bool EditableEntry(HWND window) { return IsEntryTakingInput(window, true); }

}  // namespace

bool AccessibleSetSelection(HWND window, std::size_t anchor, std::size_t caret) {
  return IsEntryTakingInput(window, false) && window->object != nullptr &&
         window->object->SelectAccessibleText(anchor, caret);
}

bool AccessibleReplaceText(HWND window, std::size_t start, std::size_t end, std::string_view text) {
  return EditableEntry(window) && window->object != nullptr &&
         window->object->ReplaceAccessibleText(start, std::max(start, end), text);
}

bool AccessibleCopyText(HWND window, std::size_t start, std::size_t end) {
  const AccessibleDescription description = DescribeAccessible(window);
  IClipboardService* clipboard = Clipboard();
  if (description.role != AccessibleRole::Entry || clipboard == nullptr || end <= start) return false;
  clipboard->SetText(ClipboardSelection::Clipboard, AccessibleSubstring(description.value, start, end));
  return true;
}

bool AccessibleCutText(HWND window, std::size_t start, std::size_t end) {
  return EditableEntry(window) && AccessibleCopyText(window, start, end) &&
         AccessibleReplaceText(window, start, end, {});
}

bool AccessiblePasteText(HWND window, std::size_t position) {
  IClipboardService* clipboard = Clipboard();
  if (!EditableEntry(window) || clipboard == nullptr) return false;
  // The field may be gone, or the window reused, by the time the text comes.
  IWindowObject* field = window->object;
  clipboard->RequestText(ClipboardSelection::Clipboard, [window, field, position](std::optional<std::string> text) {
    if (text && System().IsWindow(window) && window->object == field)
      AccessibleReplaceText(window, position, position, *text);
  });
  return true;
}

void NotifyAccessible(HWND window, AccessibleChange change) {
  if (!System().IsWindow(window)) return;
  HWND topLevel = window->TopLevel();
  if (topLevel->native != nullptr) topLevel->native->AccessibleChanged(window, change);
}

}  // namespace quellor
