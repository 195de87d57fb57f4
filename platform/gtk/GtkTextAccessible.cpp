#include "GtkTextAccessible.h"

#include "GtkControlAccessible.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace quellor {

namespace {

bool HasText(AccessibleRole role) {
  return role == AccessibleRole::Entry || role == AccessibleRole::Label || role == AccessibleRole::Alert;
}

// What the text interface reads: an entry's value, a label's words.
std::string TextOf(const AccessibleDescription& description) {
  if (!HasText(description.role)) return {};
  return description.role == AccessibleRole::Entry ? description.value : description.name;
}

HWND WindowOf(gpointer object) {
  HWND window = ControlAccessibleWindow(ATK_OBJECT(object));
  return CWindowSystem::Get().IsWindow(window) ? window : nullptr;
}

AccessibleDescription Describe(gpointer object) {
  HWND window = WindowOf(object);
  return window != nullptr ? DescribeAccessible(window) : AccessibleDescription{};
}

std::string ControlText(AtkText* object) { return TextOf(Describe(object)); }

gint Count(const std::string& text) { return static_cast<gint>(AccessibleCharacterCount(text)); }

std::size_t Offset(gint offset) { return static_cast<std::size_t>(std::max(offset, 0)); }

// ATK's end offset -1 means the end of the text.
std::size_t EndOffset(gint offset, const std::string& text) {
  return offset < 0 ? AccessibleCharacterCount(text) : static_cast<std::size_t>(offset);
}

gchar* Copy(const std::string& text) { return g_strdup(text.c_str()); }

gchar* ControlGetText(AtkText* object, gint start, gint end) {
  const std::string text = ControlText(object);
  return Copy(AccessibleSubstring(text, Offset(start), EndOffset(end, text)));
}

gint ControlGetCharacterCount(AtkText* object) { return Count(ControlText(object)); }

gint ControlGetCaretOffset(AtkText* object) {
  const AccessibleDescription description = Describe(object);
  return description.role == AccessibleRole::Entry ? static_cast<gint>(description.caret) : -1;
}

gunichar ControlGetCharacterAtOffset(AtkText* object, gint offset) {
  const std::string character = AccessibleSubstring(ControlText(object), Offset(offset), Offset(offset) + 1);
  return offset < 0 || character.empty() ? 0 : g_utf8_get_char(character.c_str());
}

// A character, or for every larger unit the whole line: the texts are one
// line each, and an address or a number is one word to a listener.
gchar* TextAround(AtkText* object, gint offset, bool character, gint* start, gint* end) {
  const std::string text = ControlText(object);
  const gint count = Count(text);
  gint from = 0;
  gint to = count;
  if (character) {
    from = std::clamp(offset, 0, count);
    to = std::min(from + 1, count);
  }
  if (start != nullptr) *start = from;
  if (end != nullptr) *end = to;
  return Copy(AccessibleSubstring(text, Offset(from), Offset(to)));
}

gchar* ControlGetStringAtOffset(AtkText* object, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
  return TextAround(object, offset, granularity == ATK_TEXT_GRANULARITY_CHAR, start, end);
}

// The older call, which screen readers still make.
gchar* ControlGetTextAtOffset(AtkText* object, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
  return TextAround(object, offset, boundary == ATK_TEXT_BOUNDARY_CHAR, start, end);
}

// One selection at most: an entry's, while it is not empty.
gint ControlGetNSelections(AtkText* object) {
  const AccessibleDescription description = Describe(object);
  return description.role == AccessibleRole::Entry && description.selectionStart != description.selectionEnd ? 1 : 0;
}

gchar* ControlGetSelection(AtkText* object, gint index, gint* start, gint* end) {
  const AccessibleDescription description = Describe(object);
  const bool selected = index == 0 && ControlGetNSelections(object) == 1;
  if (start != nullptr) *start = selected ? static_cast<gint>(description.selectionStart) : 0;
  if (end != nullptr) *end = selected ? static_cast<gint>(description.selectionEnd) : 0;
  return selected ? Copy(AccessibleSubstring(description.value, description.selectionStart, description.selectionEnd))
                  : nullptr;
}

// The caret goes to the selection's end, as a selection made with Shift and
// the arrows to the right leaves it.
gboolean ControlSetSelection(AtkText* object, gint index, gint start, gint end) {
  HWND window = WindowOf(object);
  if (index != 0 || window == nullptr) return FALSE;
  const std::string text = ControlText(object);
  return AccessibleSetSelection(window, Offset(start), EndOffset(end, text)) ? TRUE : FALSE;
}

gboolean ControlAddSelection(AtkText* object, gint start, gint end) {
  return ControlGetNSelections(object) == 0 ? ControlSetSelection(object, 0, start, end) : FALSE;
}

gboolean ControlRemoveSelection(AtkText* object, gint index) {
  HWND window = WindowOf(object);
  if (index != 0 || window == nullptr || ControlGetNSelections(object) == 0) return FALSE;
  const std::size_t caret = Describe(object).caret;
  return AccessibleSetSelection(window, caret, caret) ? TRUE : FALSE;
}

gboolean ControlSetCaretOffset(AtkText* object, gint offset) {
  HWND window = WindowOf(object);
  return window != nullptr && AccessibleSetSelection(window, Offset(offset), Offset(offset)) ? TRUE : FALSE;
}

// Editable text: the entry's text changed by assistive technology, as a
// paste would change it.
void EditSetTextContents(AtkEditableText* object, const gchar* text) {
  HWND window = WindowOf(object);
  if (window != nullptr && text != nullptr) {
    AccessibleReplaceText(window, 0, AccessibleCharacterCount(Describe(object).value), text);
  }
}

void EditInsertText(AtkEditableText* object, const gchar* text, gint length, gint* position) {
  HWND window = WindowOf(object);
  if (window == nullptr || text == nullptr || position == nullptr) return;
  // The length counts bytes; -1 is the whole text.
  const std::string_view whole(text);
  const std::string inserted(length < 0 ? whole : whole.substr(0, static_cast<std::size_t>(length)));
  const std::size_t at = Offset(*position);
  // The position after the insertion, as ATK asks; where it was when the
  // field refused the text.
  if (AccessibleReplaceText(window, at, at, inserted)) *position = static_cast<gint>(Describe(object).caret);
}

// Deletes, copies or cuts the characters from `start` to `end` (-1: the end).
void OnRange(AtkEditableText* object, gint start, gint end, bool (*act)(HWND, std::size_t, std::size_t)) {
  if (HWND window = WindowOf(object)) act(window, Offset(start), EndOffset(end, Describe(object).value));
}

void EditDeleteText(AtkEditableText* object, gint start, gint end) {
  OnRange(object, start, end,
          [](HWND window, std::size_t from, std::size_t to) { return AccessibleReplaceText(window, from, to, {}); });
}
void EditCopyText(AtkEditableText* object, gint start, gint end) { OnRange(object, start, end, AccessibleCopyText); }
void EditCutText(AtkEditableText* object, gint start, gint end) { OnRange(object, start, end, AccessibleCutText); }

void EditPasteText(AtkEditableText* object, gint position) {
  if (HWND window = WindowOf(object)) AccessiblePasteText(window, Offset(position));
}

}  // namespace

void InitControlText(AtkTextIface* iface) {
  iface->get_text = ControlGetText;
  iface->get_character_count = ControlGetCharacterCount;
  iface->get_caret_offset = ControlGetCaretOffset;
  iface->set_caret_offset = ControlSetCaretOffset;
  iface->get_character_at_offset = ControlGetCharacterAtOffset;
  iface->get_string_at_offset = ControlGetStringAtOffset;
  iface->get_text_at_offset = ControlGetTextAtOffset;
  iface->get_n_selections = ControlGetNSelections;
  iface->get_selection = ControlGetSelection;
  iface->set_selection = ControlSetSelection;
  iface->add_selection = ControlAddSelection;
  iface->remove_selection = ControlRemoveSelection;
}

void InitControlEditableText(AtkEditableTextIface* iface) {
  iface->set_text_contents = EditSetTextContents;
  iface->insert_text = EditInsertText;
  iface->delete_text = EditDeleteText;
  iface->copy_text = EditCopyText;
  iface->cut_text = EditCutText;
  iface->paste_text = EditPasteText;
}

void ReportTextChanges(AtkObject* control, const AccessibleDescription& was, const AccessibleDescription& now) {
  const bool entry = now.role == AccessibleRole::Entry;
  const AccessibleTextChange change =
      DiffAccessibleText(TextOf(was), TextOf(now), entry ? std::optional(now.caret) : std::nullopt);
  const auto start = static_cast<gint>(change.start);
  if (!change.removed.empty()) {
    g_signal_emit_by_name(control, "text-remove", start, Count(change.removed), change.removed.c_str());
  }
  if (!change.inserted.empty()) {
    g_signal_emit_by_name(control, "text-insert", start, Count(change.inserted), change.inserted.c_str());
  }
  if (!entry) return;
  if (now.caret != was.caret || !change.empty()) {
    g_signal_emit_by_name(control, "text-caret-moved", static_cast<gint>(now.caret));
  }
  const bool hadSelection = was.selectionStart != was.selectionEnd;
  const bool hasSelection = now.selectionStart != now.selectionEnd;
  if ((hadSelection || hasSelection) &&
      (now.selectionStart != was.selectionStart || now.selectionEnd != was.selectionEnd)) {
    g_signal_emit_by_name(control, "text-selection-changed");
  }
}

}  // namespace quellor
