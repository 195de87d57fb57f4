#include "GtkAccessible.h"

#include "platform/WindowData.h"
#include "platform/WindowSystem.h"

#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <string>
#include <vector>

// GObject types in the C manner of GTK itself: instance and class structs
// whose first member is the parent's, registered by G_DEFINE_TYPE.
namespace {

using quellor::AccessibleChange;
using quellor::AccessibleDescription;
using quellor::AccessibleRole;
using quellor::HWND;

// ---------------------------------------------------------------------------
// The top-level window: a GtkWindow whose accessible is of our type below.

struct QuellorTopWindow {
  GtkWindow parent;
  HWND hwnd;
  AtkObject* accessible;  // once assistive technology asked for it
};
struct QuellorTopWindowClass {
  GtkWindowClass parent_class;
};

// The window's accessible: GTK's own for a window (title, active state,
// the window's extents), with the framework's controls as its children.
struct QuellorWindowAccessible {
  GtkWindowAccessible parent;
  std::vector<AtkObject*>* controls;  // owned references, in the window's child order
};
struct QuellorWindowAccessibleClass {
  GtkWindowAccessibleClass parent_class;
};

// One control of the framework's window.
struct QuellorControlAccessible {
  AtkObject parent;
  HWND hwnd;  // null once the control is gone (the object is then defunct)
  GtkWidget* window;
  // The description last reported to assistive technology, and the name
  // last handed out (ATK keeps the pointer).
  AccessibleDescription* reported;
  std::string* name;
};
struct QuellorControlAccessibleClass {
  AtkObjectClass parent_class;
};

GType quellor_top_window_get_type();
GType quellor_window_accessible_get_type();
GType quellor_control_accessible_get_type();

QuellorTopWindow* TopWindow(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, quellor_top_window_get_type(), QuellorTopWindow);
}
QuellorWindowAccessible* WindowAccessible(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, quellor_window_accessible_get_type(), QuellorWindowAccessible);
}
QuellorControlAccessible* ControlAccessible(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, quellor_control_accessible_get_type(), QuellorControlAccessible);
}

bool IsAlive(HWND window) { return quellor::CWindowSystem::Get().IsWindow(window); }

// ---------------------------------------------------------------------------
// Controls.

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
  if (parent == nullptr || !G_TYPE_CHECK_INSTANCE_TYPE(parent, quellor_window_accessible_get_type())) return -1;
  const std::vector<AtkObject*>& controls = *WindowAccessible(parent)->controls;
  const auto found = std::find(controls.begin(), controls.end(), object);
  return found == controls.end() ? -1 : static_cast<gint>(found - controls.begin());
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
}

void quellor_control_accessible_class_init(QuellorControlAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = ControlFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = ControlGetName;
  atk->get_role = ControlGetRole;
  atk->ref_state_set = ControlRefStateSet;
  atk->get_index_in_parent = ControlGetIndexInParent;
}

void ControlFinalize(GObject* object) {
  QuellorControlAccessible* self = ControlAccessible(object);
  delete self->reported;
  delete self->name;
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

// ---------------------------------------------------------------------------
// The window's accessible.

G_DEFINE_TYPE(QuellorWindowAccessible, quellor_window_accessible, GTK_TYPE_WINDOW_ACCESSIBLE)

void quellor_window_accessible_init(QuellorWindowAccessible* self) { self->controls = new std::vector<AtkObject*>(); }

HWND WindowOf(AtkObject* windowAccessible) {
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(windowAccessible));
  if (widget == nullptr || !G_TYPE_CHECK_INSTANCE_TYPE(widget, quellor_top_window_get_type())) return nullptr;
  HWND hwnd = TopWindow(widget)->hwnd;
  return IsAlive(hwnd) ? hwnd : nullptr;
}

// Brings the children in line with the window's controls: new ones are
// added, gone ones removed (and defunct), each with its children-changed
// signal.
void SyncChildren(AtkObject* windowAccessible) {
  QuellorWindowAccessible* self = WindowAccessible(windowAccessible);
  HWND hwnd = WindowOf(windowAccessible);
  const std::vector<HWND> wanted = hwnd != nullptr ? quellor::AccessibleChildren(hwnd) : std::vector<HWND>{};
  std::vector<AtkObject*>& controls = *self->controls;
  const bool same = std::equal(wanted.begin(), wanted.end(), controls.begin(), controls.end(),
                               [](HWND hwnd, AtkObject* object) { return ControlAccessible(object)->hwnd == hwnd; });
  if (same) return;

  std::vector<AtkObject*> next;
  std::vector<AtkObject*> added;
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(windowAccessible));
  for (HWND child : wanted) {
    auto found = std::find_if(controls.begin(), controls.end(),
                              [child](AtkObject* object) { return ControlAccessible(object)->hwnd == child; });
    if (found != controls.end()) {
      next.push_back(*found);
      *found = nullptr;
    } else {
      next.push_back(NewControl(child, windowAccessible, widget));
      added.push_back(next.back());
    }
  }
  std::vector<std::pair<gint, AtkObject*>> removed;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i] != nullptr) removed.emplace_back(static_cast<gint>(i), controls[i]);
  }
  controls = std::move(next);
  for (const auto& [index, object] : removed) {
    MarkDefunct(object);
    g_signal_emit_by_name(windowAccessible, "children-changed::remove", index, object);
    g_object_unref(object);
  }
  for (AtkObject* object : added) {
    g_signal_emit_by_name(windowAccessible, "children-changed::add", ControlGetIndexInParent(object), object);
  }
}

void DropChildren(AtkObject* windowAccessible) {
  std::vector<AtkObject*> controls;
  controls.swap(*WindowAccessible(windowAccessible)->controls);
  for (AtkObject* object : controls) {
    MarkDefunct(object);
    g_object_unref(object);
  }
}

gint WindowGetNChildren(AtkObject* object) {
  SyncChildren(object);
  return static_cast<gint>(WindowAccessible(object)->controls->size());
}

AtkObject* WindowRefChild(AtkObject* object, gint index) {
  SyncChildren(object);
  const std::vector<AtkObject*>& controls = *WindowAccessible(object)->controls;
  if (index < 0 || static_cast<std::size_t>(index) >= controls.size()) return nullptr;
  return ATK_OBJECT(g_object_ref(controls[static_cast<std::size_t>(index)]));
}

AtkRole WindowGetRole(AtkObject* object);

void WindowInitialize(AtkObject* object, gpointer data) {
  ATK_OBJECT_CLASS(quellor_window_accessible_parent_class)->initialize(object, data);
  if (data != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(data, quellor_top_window_get_type())) {
    TopWindow(data)->accessible = object;
  }
}

void WindowWidgetUnset(GtkAccessible* accessible) {
  GtkWidget* widget = gtk_accessible_get_widget(accessible);
  if (widget != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(widget, quellor_top_window_get_type())) {
    TopWindow(widget)->accessible = nullptr;
  }
  DropChildren(ATK_OBJECT(accessible));
  GtkAccessibleClass* parent = GTK_ACCESSIBLE_CLASS(quellor_window_accessible_parent_class);
  if (parent->widget_unset != nullptr) parent->widget_unset(accessible);
}

void WindowFinalize(GObject* object) {
  DropChildren(ATK_OBJECT(object));
  delete WindowAccessible(object)->controls;
  G_OBJECT_CLASS(quellor_window_accessible_parent_class)->finalize(object);
}

void quellor_window_accessible_class_init(QuellorWindowAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = WindowFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->initialize = WindowInitialize;
  atk->get_n_children = WindowGetNChildren;
  atk->ref_child = WindowRefChild;
  atk->get_role = WindowGetRole;
  GTK_ACCESSIBLE_CLASS(klass)->widget_unset = WindowWidgetUnset;
}

// The framework's word on what the window is; GTK's own guess from the
// window's type hint otherwise.
AtkRole WindowGetRole(AtkObject* object) {
  if (HWND hwnd = WindowOf(object)) {
    const AccessibleRole role = quellor::DescribeAccessible(hwnd).role;
    if (role != AccessibleRole::None) return AtkRoleOf(role);
  }
  return ATK_OBJECT_CLASS(quellor_window_accessible_parent_class)->get_role(object);
}

// ---------------------------------------------------------------------------
// The window type.

G_DEFINE_TYPE(QuellorTopWindow, quellor_top_window, GTK_TYPE_WINDOW)

void quellor_top_window_init(QuellorTopWindow* self) {
  self->hwnd = nullptr;
  self->accessible = nullptr;
}

void quellor_top_window_class_init(QuellorTopWindowClass* klass) {
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), quellor_window_accessible_get_type());
}

}  // namespace

namespace quellor {

GtkWidget* NewAccessibleTopLevelWindow(HWND window) {
  auto* widget =
      static_cast<QuellorTopWindow*>(g_object_new(quellor_top_window_get_type(), "type", GTK_WINDOW_TOPLEVEL, nullptr));
  widget->hwnd = window;
  return GTK_WIDGET(widget);
}

void AccessibleWindowChanged(GtkWidget* window, HWND changed, AccessibleChange change) {
  if (window == nullptr || !G_TYPE_CHECK_INSTANCE_TYPE(window, quellor_top_window_get_type())) return;
  QuellorTopWindow* top = TopWindow(window);
  AtkObject* accessible = top->accessible;
  if (accessible == nullptr) return;
  std::vector<AtkObject*>& controls = *WindowAccessible(accessible)->controls;
  if (change == AccessibleChange::Destroyed) {
    if (changed == top->hwnd) {
      DropChildren(accessible);
      return;
    }
    const auto found = std::find_if(controls.begin(), controls.end(), [changed](AtkObject* object) {
      return ControlAccessible(object)->hwnd == changed;
    });
    if (found == controls.end()) return;
    AtkObject* object = *found;
    const auto index = static_cast<gint>(found - controls.begin());
    controls.erase(found);
    MarkDefunct(object);
    g_signal_emit_by_name(accessible, "children-changed::remove", index, object);
    g_object_unref(object);
    return;
  }
  SyncChildren(accessible);
  // The window's own state (shown, disabled beneath a modal dialog) is
  // every control's.
  // Held while the signals run: a handler may bring the children in line
  // again.
  std::vector<AtkObject*> snapshot = controls;
  for (AtkObject* object : snapshot) g_object_ref(object);
  for (AtkObject* object : snapshot) {
    if (changed == top->hwnd || ControlAccessible(object)->hwnd == changed) Refresh(object);
  }
  for (AtkObject* object : snapshot) g_object_unref(object);
}

}  // namespace quellor
