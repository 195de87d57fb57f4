#include "GtkAccessible.h"

#include "GtkControlAccessible.h"
#include "platform/WindowData.h"
#include "platform/WindowSystem.h"

#include <atk-bridge.h>
#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <string>
#include <vector>

// GObject types in the C manner of GTK itself: instance and class structs
// whose first member is the parent's, registered by G_DEFINE_TYPE.
namespace {

using quellor::AccessibleChange;
using quellor::AccessibleRole;
using quellor::HWND;

// ---------------------------------------------------------------------------
// The top-level window: a GtkWindow whose accessible is of our type below.

struct QuellorTopWindow {
  GtkWindow parent;
  // May name a window that is already destroyed; WindowOf checks it before handing it out.
  HWND hwnd;
  // Not a counted reference: WindowInitialize sets it and WindowWidgetUnset clears it, so it must
  // not be unreferenced through this field.
  AtkObject* accessible;  // once assistive technology asked for it
};
struct QuellorTopWindowClass {
  GtkWindowClass parent_class;
};

// The window's accessible: GTK's own for a window (title, active state,
// the window's extents), with the framework's controls as its children.
struct QuellorWindowAccessible {
  GtkWindowAccessible parent;
  // Held by pointer because GObject allocates the instance as raw zeroed memory and runs no C++
  // constructors; init creates both objects and finalize deletes them.
  std::vector<AtkObject*>* controls;  // owned references, in the window's child order
  std::string* description;           // last handed out
};
struct QuellorWindowAccessibleClass {
  GtkWindowAccessibleClass parent_class;
};

// Declared ahead of the G_DEFINE_TYPE lines that define them, since the cast helpers below already
// need them.
GType quellor_top_window_get_type();
GType quellor_window_accessible_get_type();

QuellorTopWindow* TopWindow(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, quellor_top_window_get_type(), QuellorTopWindow);
}
QuellorWindowAccessible* WindowAccessible(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, quellor_window_accessible_get_type(), QuellorWindowAccessible);
}

bool IsAlive(HWND window) { return quellor::CWindowSystem::Get().IsWindow(window); }

// ---------------------------------------------------------------------------
// The window's accessible.

G_DEFINE_TYPE(QuellorWindowAccessible, quellor_window_accessible, GTK_TYPE_WINDOW_ACCESSIBLE)

void quellor_window_accessible_init(QuellorWindowAccessible* self) {
  self->controls = new std::vector<AtkObject*>();
  self->description = new std::string();
}

// Gives nullptr when the widget is gone, is not of our type, or its window has been destroyed.
// Clients can hold the accessible longer than any of these last, so callers must handle nullptr.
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
  // A window that is gone wants no children, so the steps below then remove all that are left.
  const std::vector<HWND> wanted = hwnd != nullptr ? quellor::AccessibleChildren(hwnd) : std::vector<HWND>{};
  std::vector<AtkObject*>& controls = *self->controls;
  // The form with four iterators also compares the lengths. Most queries should end here, with
  // neither allocations nor signals.
  const bool same =
      std::equal(wanted.begin(), wanted.end(), controls.begin(), controls.end(),
                 [](HWND hwnd, AtkObject* object) { return quellor::ControlAccessibleWindow(object) == hwnd; });
  if (same) return;

  std::vector<AtkObject*> next;
  std::vector<AtkObject*> added;
  GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(windowAccessible));
  // Objects are reused for controls that stay, so a client's reference keeps meaning the same
  // control. With [A, B, C] present and [A, C, D] wanted, A and C are carried over, B is reported
  // removed at index 1 and D added at index 2.
  for (HWND child : wanted) {
    auto found = std::find_if(controls.begin(), controls.end(),
                              [child](AtkObject* object) { return quellor::ControlAccessibleWindow(object) == child; });
    if (found != controls.end()) {
      next.push_back(*found);
      *found = nullptr;
    } else {
      next.push_back(quellor::NewControlAccessible(child, windowAccessible, widget));
      added.push_back(next.back());
    }
  }
  std::vector<std::pair<gint, AtkObject*>> removed;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // Entries carried over were set to nullptr above, so what remains belongs to controls that are
    // gone. The index is the position in the old list.
    if (controls[i] != nullptr) removed.emplace_back(static_cast<gint>(i), controls[i]);
  }
  // The new list is in place before any signal runs, so a handler that asks for the children gets
  // the new state.
  controls = std::move(next);
  for (const auto& [index, object] : removed) {
    // The order matters: clients must find the object defunct when the signal reaches them, and
    // the signal still needs it alive, so our reference goes last.
    quellor::MarkControlAccessibleDefunct(object);
    g_signal_emit_by_name(windowAccessible, "children-changed::remove", index, object);
    g_object_unref(object);
  }
  for (AtkObject* object : added) {
    g_signal_emit_by_name(windowAccessible, "children-changed::add",
                          static_cast<gint>(std::find(controls.begin(), controls.end(), object) - controls.begin()),
                          object);
  }
}

// The list is emptied before the objects are released, so nothing can reach them through it
// meanwhile. A second call finds an empty list and does nothing, which lets both WindowWidgetUnset
// and WindowFinalize call this. No children-changed signals are sent.
void DropChildren(AtkObject* windowAccessible) {
  std::vector<AtkObject*> controls;
  controls.swap(*WindowAccessible(windowAccessible)->controls);
  for (AtkObject* object : controls) {
    quellor::MarkControlAccessibleDefunct(object);
    g_object_unref(object);
  }
}

gint WindowGetNChildren(AtkObject* object) {
  SyncChildren(object);
  return static_cast<gint>(WindowAccessible(object)->controls->size());
}

// The caller receives a reference of its own, as ATK expects of ref_child, so the child survives
// even if the list drops it. An index out of range gives nullptr.
AtkObject* WindowRefChild(AtkObject* object, gint index) {
  SyncChildren(object);
  const std::vector<AtkObject*>& controls = *WindowAccessible(object)->controls;
  if (index < 0 || static_cast<std::size_t>(index) >= controls.size()) return nullptr;
  return ATK_OBJECT(g_object_ref(controls[static_cast<std::size_t>(index)]));
}

// Declared here because class_init takes their addresses before they are defined.
AtkRole WindowGetRole(AtkObject* object);
const gchar* WindowGetDescription(AtkObject* object);

void WindowInitialize(AtkObject* object, gpointer data) {
  ATK_OBJECT_CLASS(quellor_window_accessible_parent_class)->initialize(object, data);
  // The data is the widget the accessible is made for; the type test keeps the cast below valid.
  if (data != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(data, quellor_top_window_get_type())) {
    TopWindow(data)->accessible = object;
  }
}

// Runs while the widget can still be asked for, the last chance to clear its pointer to this
// accessible. The parent's handler comes last and may be absent.
void WindowWidgetUnset(GtkAccessible* accessible) {
  GtkWidget* widget = gtk_accessible_get_widget(accessible);
  if (widget != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(widget, quellor_top_window_get_type())) {
    TopWindow(widget)->accessible = nullptr;
  }
  DropChildren(ATK_OBJECT(accessible));
  GtkAccessibleClass* parent = GTK_ACCESSIBLE_CLASS(quellor_window_accessible_parent_class);
  if (parent->widget_unset != nullptr) parent->widget_unset(accessible);
}

// The children are released through the vector, so it is deleted only afterwards; the parent's
// finalize comes last because the instance itself ends there.
void WindowFinalize(GObject* object) {
  DropChildren(ATK_OBJECT(object));
  delete WindowAccessible(object)->controls;
  delete WindowAccessible(object)->description;
  G_OBJECT_CLASS(quellor_window_accessible_parent_class)->finalize(object);
}

// Functions not replaced here stay GTK's own, and the replaced ones remain reachable through the
// parent class for fallbacks.
void quellor_window_accessible_class_init(QuellorWindowAccessibleClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = WindowFinalize;
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->initialize = WindowInitialize;
  atk->get_n_children = WindowGetNChildren;
  atk->ref_child = WindowRefChild;
  atk->get_role = WindowGetRole;
  atk->get_description = WindowGetDescription;
  GTK_ACCESSIBLE_CLASS(klass)->widget_unset = WindowWidgetUnset;
}

// The framework's word on what the window is; GTK's own guess from the
// window's type hint otherwise.
AtkRole WindowGetRole(AtkObject* object) {
  if (HWND hwnd = WindowOf(object)) {
    const AccessibleRole role = quellor::DescribeAccessible(hwnd).role;
    if (role != AccessibleRole::None) return quellor::AtkRoleOfAccessible(role);
  }
  return ATK_OBJECT_CLASS(quellor_window_accessible_parent_class)->get_role(object);
}

// What the window's image says.
const gchar* WindowGetDescription(AtkObject* object) {
  // ATK takes a plain pointer that it does not free, so the text has to live in the object; it
  // stays valid until the next call changes it. Once the window is gone, the last text is still
  // returned.
  std::string& description = *WindowAccessible(object)->description;
  if (HWND hwnd = WindowOf(object)) description = quellor::DescribeAccessible(hwnd).description;
  if (!description.empty()) return description.c_str();
  return ATK_OBJECT_CLASS(quellor_window_accessible_parent_class)->get_description(object);
}

// ---------------------------------------------------------------------------
// The window type.

G_DEFINE_TYPE(QuellorTopWindow, quellor_top_window, GTK_TYPE_WINDOW)

void quellor_top_window_init(QuellorTopWindow* self) {
  self->hwnd = nullptr;
  self->accessible = nullptr;
}

void quellor_top_window_class_init(QuellorTopWindowClass* klass) {
  // Makes GTK create our accessible type when the window's accessible is first requested.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(klass), quellor_window_accessible_get_type());
}

// The window became the active one or stopped being it: its focused
// control gains or loses the focus in the desktop's eyes. Run after GTK's
// own handlers, which announce the window's activation first, as a screen
// reader expects.
gboolean OnWindowFocusChange(GtkWidget* widget, GdkEventFocus*, gpointer) {
  quellor::AccessibleWindowChanged(widget, TopWindow(widget)->hwnd, AccessibleChange::Focus);
  return FALSE;
}

}  // namespace

namespace quellor {

GtkWidget* NewAccessibleTopLevelWindow(HWND window) {
  auto* widget =
      static_cast<QuellorTopWindow*>(g_object_new(quellor_top_window_get_type(), "type", GTK_WINDOW_TOPLEVEL, nullptr));
  widget->hwnd = window;
  g_signal_connect_after(widget, "focus-in-event", G_CALLBACK(OnWindowFocusChange), nullptr);
  g_signal_connect_after(widget, "focus-out-event", G_CALLBACK(OnWindowFocusChange), nullptr);
  return GTK_WIDGET(widget);
}

void EndAccessibility() { atk_bridge_adaptor_cleanup(); }

void AccessibleWindowChanged(GtkWidget* window, HWND changed, AccessibleChange change) {
  if (window == nullptr || !G_TYPE_CHECK_INSTANCE_TYPE(window, quellor_top_window_get_type())) return;
  QuellorTopWindow* top = TopWindow(window);
  AtkObject* accessible = top->accessible;
  // Nobody has asked for the accessible yet, so there is nothing to update; the first query builds
  // the list from the current state.
  if (accessible == nullptr) return;
  std::vector<AtkObject*>& controls = *WindowAccessible(accessible)->controls;
  if (change == AccessibleChange::Destroyed) {
    // When the window itself goes, all children go with it, without a signal for each.
    if (changed == top->hwnd) {
      DropChildren(accessible);
      return;
    }
    const auto found = std::find_if(controls.begin(), controls.end(), [changed](AtkObject* object) {
      return quellor::ControlAccessibleWindow(object) == changed;
    });
    if (found == controls.end()) return;
    // Object and index are taken first, because erasing invalidates the iterator. The list's
    // reference passes to this function, which drops it after the signal.
    AtkObject* object = *found;
    const auto index = static_cast<gint>(found - controls.begin());
    controls.erase(found);
    quellor::MarkControlAccessibleDefunct(object);
    g_signal_emit_by_name(accessible, "children-changed::remove", index, object);
    g_object_unref(object);
    return;
  }
  // Comes before the refresh, so that a control which has just appeared is in the list and is
  // refreshed as well.
  SyncChildren(accessible);
  // A change of the window itself (shown, disabled beneath a modal dialog)
  // is every control's. The objects are held while the signals run, since a
  // handler may bring the children in line again.
  std::vector<AtkObject*> snapshot = controls;
  for (AtkObject* object : snapshot) g_object_ref(object);
  for (AtkObject* object : snapshot) {
    if (changed == top->hwnd || quellor::ControlAccessibleWindow(object) == changed)
      quellor::RefreshControlAccessible(object);
  }
  for (AtkObject* object : snapshot) g_object_unref(object);
}

}  // namespace quellor
