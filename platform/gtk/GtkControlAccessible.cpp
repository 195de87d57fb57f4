#include "GtkControlAccessible.h"

#include "platform/WindowData.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <string>

// A GObject type in the C manner of GTK itself: instance and class structs
// whose first member is the parent's, registered by G_DEFINE_TYPE.
namespace {

using quellor::AccessibleDescription;
using quellor::AccessibleRole;
using quellor::HWND;

// One control of the framework's window.
struct QuellorControlAccessible {
  AtkObject parent;
  HWND hwnd;  // null once the control is gone (the object is then defunct)
  GtkWidget* window;
  // The description last reported to assistive technology, and the name
  // and description last handed out (ATK keeps the pointers).
  AccessibleDescription* reported;
  std::string* name;
  std::string* description;
};
struct QuellorControlAccessibleClass {
  AtkObjectClass parent_class;
};

GType quellor_control_accessible_get_type();

QuellorControlAccessible* ControlAccessible(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, quellor_control_accessible_get_type(), QuellorControlAccessible);
}

bool IsAlive(HWND window) { return quellor::CWindowSystem::Get().IsWindow(window); }

AccessibleDescription Describe(const QuellorControlAccessible* self) {
  return IsAlive(self->hwnd) ? quellor::DescribeAccessible(self->hwnd) : AccessibleDescription{};
}

AtkRole AtkRoleOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Frame: return ATK_ROLE_FRAME;
    case AccessibleRole::Dialog: return ATK_ROLE_DIALOG;
    case AccessibleRole::PushButton: return ATK_ROLE_PUSH_BUTTON;
    case AccessibleRole::Entry: return ATK_ROLE_ENTRY;
    case AccessibleRole::Label: return ATK_ROLE_LABEL;
    // What browsers make of an alert: screen readers speak it as it shows.
    case AccessibleRole::Alert: return ATK_ROLE_NOTIFICATION;
    case AccessibleRole::Animation: return ATK_ROLE_ANIMATION;
    case AccessibleRole::None: break;
  }
  return ATK_ROLE_UNKNOWN;
}

bool HasText(AccessibleRole role) {
  return role == AccessibleRole::Entry || role == AccessibleRole::Label || role == AccessibleRole::Alert;
}

// What the text interface reads: an entry's value, a label's words.
std::string TextOf(const AccessibleDescription& description) {
  if (!HasText(description.role)) return {};
  return description.role == AccessibleRole::Entry ? description.value : description.name;
}

void MarkDefunct(AtkObject* object) {
  QuellorControlAccessible* self = ControlAccessible(object);
  if (self->hwnd == nullptr) return;
  self->hwnd = nullptr;
  self->window = nullptr;
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
}

const gchar* ControlGetName(AtkObject* object) {
  QuellorControlAccessible* self = ControlAccessible(object);
  if (IsAlive(self->hwnd)) *self->name = Describe(self).name;
  return self->name->c_str();
}

const gchar* ControlGetDescription(AtkObject* object) {
  QuellorControlAccessible* self = ControlAccessible(object);
  if (IsAlive(self->hwnd)) *self->description = Describe(self).description;
  return self->description->c_str();
}

AtkRole ControlGetRole(AtkObject* object) {
  QuellorControlAccessible* self = ControlAccessible(object);
  return AtkRoleOf(IsAlive(self->hwnd) ? Describe(self).role : self->reported->role);
}

AtkStateSet* ControlRefStateSet(AtkObject* object) {
  QuellorControlAccessible* self = ControlAccessible(object);
  AtkStateSet* states = atk_state_set_new();
  if (!IsAlive(self->hwnd)) {
    atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
    return states;
  }
  const AccessibleDescription description = Describe(self);
  if (description.enabled) {
    atk_state_set_add_state(states, ATK_STATE_ENABLED);
    atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
  }
  if (description.visible) {
    atk_state_set_add_state(states, ATK_STATE_VISIBLE);
    atk_state_set_add_state(states, ATK_STATE_SHOWING);
  }
  if (description.focusable) atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
  if (description.focused) atk_state_set_add_state(states, ATK_STATE_FOCUSED);
  if (description.role == AccessibleRole::Entry) {
    atk_state_set_add_state(states, ATK_STATE_EDITABLE);
    atk_state_set_add_state(states, ATK_STATE_SINGLE_LINE);
  }
  return states;
}

gint ControlGetIndexInParent(AtkObject* object) {
  AtkObject* parent = atk_object_get_parent(object);
  if (parent == nullptr) return -1;
  const gint count = atk_object_get_n_accessible_children(parent);
  for (gint i = 0; i < count; ++i) {
    AtkObject* child = atk_object_ref_accessible_child(parent, i);
    if (child != nullptr) g_object_unref(child);
    if (child == object) return i;
  }
  return -1;
}

// Component: where the control is.
void ControlGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coordType) {
  QuellorControlAccessible* self = ControlAccessible(component);
  const AccessibleDescription description = Describe(self);
  quellor::CRect bounds = description.bounds;
  if (coordType == ATK_XY_SCREEN && IsAlive(self->hwnd)) {
    // The desktop's idea of where the window is, which the framework's
    // record follows only once the move is reported.
    GdkWindow* native = self->window != nullptr ? gtk_widget_get_window(self->window) : nullptr;
    gint originX = 0;
    gint originY = 0;
    if (native != nullptr) {
      gdk_window_get_origin(native, &originX, &originY);
    } else {
      const quellor::CPoint origin = self->hwnd->TopLevel()->rect.TopLeft();
      originX = origin.x;
      originY = origin.y;
    }
    bounds.OffsetRect(originX, originY);
  }
  if (x != nullptr) *x = bounds.left;
  if (y != nullptr) *y = bounds.top;
  if (width != nullptr) *width = bounds.Width();
  if (height != nullptr) *height = bounds.Height();
}

gboolean ControlGrabFocus(AtkComponent* component) {
  QuellorControlAccessible* self = ControlAccessible(component);
  if (!IsAlive(self->hwnd) || !quellor::AccessibleFocus(self->hwnd)) return FALSE;
  if (self->window != nullptr) gtk_window_present(GTK_WINDOW(self->window));
  return TRUE;
}

AtkLayer ControlGetLayer(AtkComponent*) { return ATK_LAYER_WIDGET; }

void ComponentInit(AtkComponentIface* iface) {
  iface->get_extents = ControlGetExtents;
  iface->grab_focus = ControlGrabFocus;
  iface->get_layer = ControlGetLayer;
}

// Action: a button's click.
constexpr char kClickAction[] = "click";

gint ControlGetNActions(AtkAction* action) { return Describe(ControlAccessible(action)).clickable ? 1 : 0; }

gboolean ControlDoAction(AtkAction* action, gint index) {
  QuellorControlAccessible* self = ControlAccessible(action);
  return index == 0 && IsAlive(self->hwnd) && quellor::AccessibleClick(self->hwnd) ? TRUE : FALSE;
}

const gchar* ControlGetActionName(AtkAction* action, gint index) {
  return index == 0 && Describe(ControlAccessible(action)).clickable ? kClickAction : nullptr;
}

void ActionInit(AtkActionIface* iface) {
  iface->get_n_actions = ControlGetNActions;
  iface->do_action = ControlDoAction;
  iface->get_name = ControlGetActionName;
}

// Text: an entry's value and a label's words, one line each. Offsets count
// characters.
std::string ControlText(AtkText* text) { return TextOf(Describe(ControlAccessible(text))); }

gint CharacterCount(const std::string& text) { return static_cast<gint>(g_utf8_strlen(text.c_str(), -1)); }

gchar* ControlGetText(AtkText* object, gint start, gint end) {
  const std::string text = ControlText(object);
  const gint count = CharacterCount(text);
  if (end < 0 || end > count) end = count;
  start = std::clamp(start, 0, end);
  return g_utf8_substring(text.c_str(), start, end);
}

gint ControlGetCharacterCount(AtkText* object) { return CharacterCount(ControlText(object)); }

// The caret is not told; an entry's is taken to be at its end, where typing
// puts it.
gint ControlGetCaretOffset(AtkText* object) {
  const AccessibleDescription description = Describe(ControlAccessible(object));
  return description.role == AccessibleRole::Entry ? CharacterCount(description.value) : -1;
}

gunichar ControlGetCharacterAtOffset(AtkText* object, gint offset) {
  const std::string text = ControlText(object);
  if (offset < 0 || offset >= CharacterCount(text)) return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(text.c_str(), offset));
}

gchar* ControlGetStringAtOffset(AtkText* object, gint offset, AtkTextGranularity granularity, gint* start, gint* end) {
  const std::string text = ControlText(object);
  const gint count = CharacterCount(text);
  gint from = 0;
  gint to = count;
  // Every unit larger than a character is the whole line.
  if (granularity == ATK_TEXT_GRANULARITY_CHAR) {
    from = std::clamp(offset, 0, count);
    to = std::min(from + 1, count);
  }
  if (start != nullptr) *start = from;
  if (end != nullptr) *end = to;
  return g_utf8_substring(text.c_str(), from, to);
}

void TextInit(AtkTextIface* iface) {
  iface->get_text = ControlGetText;
  iface->get_character_count = ControlGetCharacterCount;
  iface->get_caret_offset = ControlGetCaretOffset;
  iface->get_character_at_offset = ControlGetCharacterAtOffset;
  iface->get_string_at_offset = ControlGetStringAtOffset;
}

void ControlFinalize(GObject* object);

G_DEFINE_TYPE_WITH_CODE(QuellorControlAccessible, quellor_control_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ActionInit)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, TextInit))

void quellor_control_accessible_init(QuellorControlAccessible* self) {
  self->hwnd = nullptr;
  self->window = nullptr;
  self->reported = new AccessibleDescription();
  self->name = new std::string();
  self->description = new std::string();
}

void quellor_control_accessible_class_init(QuellorControlAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = ControlFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = ControlGetName;
  atk->get_description = ControlGetDescription;
  atk->get_role = ControlGetRole;
  atk->ref_state_set = ControlRefStateSet;
  atk->get_index_in_parent = ControlGetIndexInParent;
}

void ControlFinalize(GObject* object) {
  QuellorControlAccessible* self = ControlAccessible(object);
  delete self->reported;
  delete self->name;
  delete self->description;
  G_OBJECT_CLASS(quellor_control_accessible_parent_class)->finalize(object);
}

AtkObject* NewControl(HWND hwnd, AtkObject* parent, GtkWidget* window) {
  auto* self = static_cast<QuellorControlAccessible*>(g_object_new(quellor_control_accessible_get_type(), nullptr));
  self->hwnd = hwnd;
  self->window = window;
  *self->reported = quellor::DescribeAccessible(hwnd);
  AtkObject* object = ATK_OBJECT(self);
  atk_object_set_parent(object, parent);
  return object;
}

void NotifyState(AtkObject* object, AtkStateType state, bool was, bool now) {
  if (was != now) atk_object_notify_state_change(object, state, now ? TRUE : FALSE);
}

// Tells assistive technology what changed since the last report.
void Refresh(AtkObject* object) {
  QuellorControlAccessible* self = ControlAccessible(object);
  if (!IsAlive(self->hwnd)) return;
  const AccessibleDescription now = quellor::DescribeAccessible(self->hwnd);
  // Kept first: the signals below make the bridge read the object again.
  const AccessibleDescription was = *self->reported;
  *self->reported = now;

  if (now.name != was.name) g_object_notify(G_OBJECT(object), "accessible-name");
  if (now.description != was.description) g_object_notify(G_OBJECT(object), "accessible-description");
  const std::string oldText = TextOf(was);
  const std::string newText = TextOf(now);
  if (oldText != newText) {
    if (!oldText.empty()) {
      g_signal_emit_by_name(object, "text-remove", 0, CharacterCount(oldText), oldText.c_str());
    }
    if (!newText.empty()) {
      g_signal_emit_by_name(object, "text-insert", 0, CharacterCount(newText), newText.c_str());
    }
    if (now.role == AccessibleRole::Entry) g_signal_emit_by_name(object, "text-caret-moved", CharacterCount(newText));
  }
  NotifyState(object, ATK_STATE_ENABLED, was.enabled, now.enabled);
  NotifyState(object, ATK_STATE_SENSITIVE, was.enabled, now.enabled);
  NotifyState(object, ATK_STATE_VISIBLE, was.visible, now.visible);
  NotifyState(object, ATK_STATE_SHOWING, was.visible, now.visible);
  NotifyState(object, ATK_STATE_FOCUSABLE, was.focusable, now.focusable);
  NotifyState(object, ATK_STATE_FOCUSED, was.focused, now.focused);
  if (now.focused && !was.focused) {
    // Older bridges announce the focus only through the focus tracker.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    atk_focus_tracker_notify(object);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  if (now.bounds != was.bounds) {
    AtkRectangle rect{now.bounds.left, now.bounds.top, now.bounds.Width(), now.bounds.Height()};
    g_signal_emit_by_name(object, "bounds-changed", &rect);
  }
}

}  // namespace

namespace quellor {

AtkObject* NewControlAccessible(HWND control, AtkObject* parent, GtkWidget* window) {
  return NewControl(control, parent, window);
}

HWND ControlAccessibleWindow(AtkObject* control) { return ControlAccessible(control)->hwnd; }

void MarkControlAccessibleDefunct(AtkObject* control) { MarkDefunct(control); }

void RefreshControlAccessible(AtkObject* control) { Refresh(control); }

AtkRole AtkRoleOfAccessible(AccessibleRole role) { return AtkRoleOf(role); }

}  // namespace quellor
