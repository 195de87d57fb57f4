#include "GtkControlAccessible.h"

#include "GtkTextAccessible.h"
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
    case AccessibleRole::Link: return ATK_ROLE_LINK;
    case AccessibleRole::Entry: return ATK_ROLE_ENTRY;
    case AccessibleRole::Label: return ATK_ROLE_LABEL;
    // What browsers make of an alert: screen readers speak it as it shows.
    case AccessibleRole::Alert: return ATK_ROLE_NOTIFICATION;
    case AccessibleRole::Animation: return ATK_ROLE_ANIMATION;
    case AccessibleRole::None: break;
  }
  return ATK_ROLE_UNKNOWN;
}

// Focused as the desktop sees it: the control has the framework's focus and
// its window is the active one. A window that becomes active so brings its
// focused control to the screen reader.
bool ShownFocused(const QuellorControlAccessible* self, const AccessibleDescription& description) {
  return description.focused && self->window != nullptr && gtk_window_has_toplevel_focus(GTK_WINDOW(self->window));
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
  if (ShownFocused(self, description)) atk_state_set_add_state(states, ATK_STATE_FOCUSED);
  if (description.role == AccessibleRole::Entry) {
    if (description.editable) atk_state_set_add_state(states, ATK_STATE_EDITABLE);
    atk_state_set_add_state(states, ATK_STATE_SINGLE_LINE);
    atk_state_set_add_state(states, ATK_STATE_SELECTABLE_TEXT);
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

void ControlFinalize(GObject* object);

G_DEFINE_TYPE_WITH_CODE(QuellorControlAccessible, quellor_control_accessible, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, ComponentInit)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ActionInit)
                                G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, quellor::InitControlText))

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

// An entry's accessible: a control's, with the editable text interface.
struct QuellorEntryAccessible {
  QuellorControlAccessible parent;
};
struct QuellorEntryAccessibleClass {
  QuellorControlAccessibleClass parent_class;
};

GType quellor_entry_accessible_get_type();

G_DEFINE_TYPE_WITH_CODE(QuellorEntryAccessible, quellor_entry_accessible, quellor_control_accessible_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_EDITABLE_TEXT, quellor::InitControlEditableText))

void quellor_entry_accessible_init(QuellorEntryAccessible*) {}
void quellor_entry_accessible_class_init(QuellorEntryAccessibleClass*) {}

AtkObject* NewControl(HWND hwnd, AtkObject* parent, GtkWidget* window) {
  const bool entry = quellor::DescribeAccessible(hwnd).role == AccessibleRole::Entry;
  const GType type = entry ? quellor_entry_accessible_get_type() : quellor_control_accessible_get_type();
  auto* self = static_cast<QuellorControlAccessible*>(g_object_new(type, nullptr));
  self->hwnd = hwnd;
  self->window = window;
  *self->reported = quellor::DescribeAccessible(hwnd);
  self->reported->focused = ShownFocused(self, *self->reported);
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
  AccessibleDescription now = quellor::DescribeAccessible(self->hwnd);
  now.focused = ShownFocused(self, now);
  // Kept first: the signals below make the bridge read the object again.
  const AccessibleDescription was = *self->reported;
  *self->reported = now;

  if (now.name != was.name) g_object_notify(G_OBJECT(object), "accessible-name");
  if (now.description != was.description) g_object_notify(G_OBJECT(object), "accessible-description");
  quellor::ReportTextChanges(object, was, now);
  NotifyState(object, ATK_STATE_ENABLED, was.enabled, now.enabled);
  NotifyState(object, ATK_STATE_SENSITIVE, was.enabled, now.enabled);
  NotifyState(object, ATK_STATE_VISIBLE, was.visible, now.visible);
  NotifyState(object, ATK_STATE_SHOWING, was.visible, now.visible);
  NotifyState(object, ATK_STATE_FOCUSABLE, was.focusable, now.focusable);
  NotifyState(object, ATK_STATE_EDITABLE, was.editable, now.editable);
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
