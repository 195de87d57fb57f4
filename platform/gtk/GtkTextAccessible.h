#pragma once

#include "platform/Accessibility.h"

#include <gtk/gtk.h>

namespace quellor {

// The text side of a control's accessible (ATK): an entry's value and a
// label's words through AtkText, with an entry's caret and selection, and
// an entry's editing through AtkEditableText. Offsets count characters.
void InitControlText(AtkTextIface* iface);
void InitControlEditableText(AtkEditableTextIface* iface);
// Tells assistive technology how the text, the caret and the selection
// changed between two descriptions of the control: the part of the text
// that changed, then where the caret went, then the selection.
void ReportTextChanges(AtkObject* control, const AccessibleDescription& was, const AccessibleDescription& now);

}  // namespace quellor
