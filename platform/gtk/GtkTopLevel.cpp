#include "GtkTopLevel.h"

#include "GtkAccessible.h"
#include "platform/Utf8.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quellor {

namespace {

UINT Modifiers(guint state) {
  UINT modifiers = 0;
  if ((state & GDK_SHIFT_MASK) != 0) modifiers |= kModifierShift;
  if ((state & GDK_CONTROL_MASK) != 0) modifiers |= kModifierControl;
  if ((state & GDK_MOD1_MASK) != 0) modifiers |= kModifierAlt;
  return modifiers;
}

UINT VirtualKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab: return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: return VK_RETURN;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space: return VK_SPACE;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete: return VK_DELETE;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert: return VK_INSERT;
    case GDK_KEY_Left: return VK_LEFT;
    case GDK_KEY_Right: return VK_RIGHT;
    case GDK_KEY_Up: return VK_UP;
    case GDK_KEY_Down: return VK_DOWN;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return VK_END;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R: return VK_MENU;
    default: break;
  }
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
  const guint upper = gdk_keyval_to_upper(keyval);
  if (upper >= 'A' && upper <= 'Z') return upper;
  if (keyval >= '0' && keyval <= '9') return keyval;
  return VK_UNKNOWN;
}

int DeviceScale(cairo_surface_t* surface) {
  double scaleX = 1;
  double scaleY = 1;
  cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
  return std::max(1, static_cast<int>(scaleX + 0.5));
}

const std::uint32_t* PixelRow(cairo_surface_t* surface, int y) {
  return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                static_cast<std::size_t>(y) * cairo_image_surface_get_stride(surface));
}

// Rows of runs of logical pixels with a device pixel of at least `alpha`
// (the shape is in logical coordinates).
cairo_region_t* RegionFromAlpha(cairo_surface_t* surface, std::uint32_t alpha) {
  const int scale = DeviceScale(surface);
  const int width = cairo_image_surface_get_width(surface) / scale;
  const int height = cairo_image_surface_get_height(surface) / scale;
  std::vector<cairo_rectangle_int_t> runs;
  std::vector<unsigned char> inside(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    std::fill(inside.begin(), inside.end(), 0);
    for (int deviceY = y * scale; deviceY < (y + 1) * scale; ++deviceY) {
      const std::uint32_t* row = PixelRow(surface, deviceY);
      for (int x = 0; x < width * scale; ++x) inside[x / scale] |= (row[x] >> 24) >= alpha ? 1 : 0;
    }
    int x = 0;
    while (x < width) {
      while (x < width && inside[x] == 0) ++x;
      const int start = x;
      while (x < width && inside[x] != 0) ++x;
      if (x > start) runs.push_back({start, y, x - start, 1});
    }
  }
  return cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size()));
}

CInputRouter& Input() { return CWindowSystem::Get().Input(); }

// cairo hands an image to the X server through shared memory as large as
// what one paint sends, and that memory stays with the process: the whole
// window at double scale would keep 6 MB of it. Sent in bands, each taken
// by the server before the next is written, the one band's worth is reused.
// A window at single scale (1.4 MB) still goes in one piece: each band costs
// a round trip, which a push at single scale should not pay.
void PaintInBands(cairo_t* cr, cairo_surface_t* image) {
  constexpr std::size_t kOnePieceBytes = std::size_t{2} << 20;
  constexpr std::size_t kBandBytes = std::size_t{1} << 20;
  double left = 0, top = 0, right = 0, bottom = 0;
  cairo_clip_extents(cr, &left, &top, &right, &bottom);
  const std::size_t logicalRowBytes =
      static_cast<std::size_t>(cairo_image_surface_get_stride(image)) * DeviceScale(image);
  const int bandRows =
      static_cast<int>(std::max<std::size_t>(1, kBandBytes / std::max<std::size_t>(1, logicalRowBytes)));
  cairo_surface_t* target = cairo_get_target(cr);
  const double bytes = (bottom - top) * static_cast<double>(logicalRowBytes);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_XLIB || bytes <= static_cast<double>(kOnePieceBytes)) {
    cairo_paint(cr);
    return;
  }
  GdkDisplay* display = gdk_display_get_default();
  for (double band = top; band < bottom; band += bandRows) {
    cairo_save(cr);
    cairo_rectangle(cr, left, band, right - left, std::min<double>(bandRows, bottom - band));
    cairo_clip(cr);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_flush(target);
    // Back from this round trip, the server has taken the band, and cairo
    // gives its shared memory to the next one.
    gdk_display_sync(display);
  }
}

}  // namespace

CGtkTopLevel::CGtkTopLevel(HWND window) : m_hwnd(window) {
  m_window = NewAccessibleTopLevelWindow(window);
  g_object_ref_sink(m_window);
  gtk_window_set_decorated(GTK_WINDOW(m_window), FALSE);
  // The window takes the size of what it shows: the window manager offers
  // neither resizing nor maximising (equal minimum and maximum size hints).
  gtk_window_set_resizable(GTK_WINDOW(m_window), FALSE);
  gtk_widget_set_app_paintable(m_window, TRUE);
  GdkScreen* screen = gtk_widget_get_screen(m_window);
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(m_window, visual);
  gtk_widget_add_events(m_window, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                      GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_LEAVE_NOTIFY_MASK |
                                      GDK_ENTER_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK);
  g_signal_connect(m_window, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(m_window, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(m_window, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(m_window, "button-release-event", G_CALLBACK(OnButtonRelease), this);
  g_signal_connect(m_window, "leave-notify-event", G_CALLBACK(OnLeave), this);
  g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(m_window, "key-release-event", G_CALLBACK(OnKeyRelease), this);
  g_signal_connect(m_window, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  g_signal_connect(m_window, "focus-out-event", G_CALLBACK(OnFocusOut), this);
  g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(m_window, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(m_window, "realize", G_CALLBACK(OnRealize), this);
  g_signal_connect(m_window, "composited-changed", G_CALLBACK(OnCompositedChanged), this);
  g_signal_connect(m_window, "notify::scale-factor", G_CALLBACK(OnScaleFactorChanged), this);
}

CGtkTopLevel::~CGtkTopLevel() {
  if (m_inputMethod != nullptr) {
    g_signal_handlers_disconnect_by_data(m_inputMethod, this);
    gtk_im_context_set_client_window(m_inputMethod, nullptr);
    g_object_unref(m_inputMethod);
  }
  if (m_iconSource != 0) g_source_remove(m_iconSource);
  g_signal_handlers_disconnect_by_data(m_window, this);
  gtk_widget_destroy(m_window);
  g_object_unref(m_window);
  if (m_surface != nullptr) cairo_surface_destroy(m_surface);
  if (m_bigIcon != nullptr) g_object_unref(m_bigIcon);
  if (m_smallIcon != nullptr) g_object_unref(m_smallIcon);
  for (GdkPixbuf* icon : m_iconList) g_object_unref(icon);
}

void CGtkTopLevel::AccessibleChanged(HWND window, AccessibleChange change) {
  AccessibleWindowChanged(m_window, window, change);
}

void CGtkTopLevel::SetTitle(std::string_view utf8) { gtk_window_set_title(Window(), std::string(utf8).c_str()); }

void CGtkTopLevel::SetIcon(cairo_surface_t* image, bool big) {
  GdkPixbuf*& slot = big ? m_bigIcon : m_smallIcon;
  if (slot != nullptr) g_object_unref(slot);
  slot = image != nullptr ? gdk_pixbuf_get_from_surface(image, 0, 0, cairo_image_surface_get_width(image),
                                                        cairo_image_surface_get_height(image))
                          : nullptr;
  UpdateIcons();
}

void CGtkTopLevel::SetIconList(std::span<cairo_surface_t* const> images) {
  for (GdkPixbuf* icon : m_iconList) g_object_unref(icon);
  m_iconList.clear();
  for (cairo_surface_t* image : images) {
    if (GdkPixbuf* icon = gdk_pixbuf_get_from_surface(image, 0, 0, cairo_image_surface_get_width(image),
                                                      cairo_image_surface_get_height(image)))
      m_iconList.push_back(icon);
  }
  UpdateIcons();
}

// The icons are sent after the window's first frame: at nine sizes they are
// half a megabyte for the X server, and converting and sending them before
// the window shows would delay its first frame, which a window manager shows
// long before it looks at the icon.
void CGtkTopLevel::UpdateIcons() {
  if (m_presentedFrames == 0) {
    m_iconsPending = true;
    return;
  }
  m_iconsPending = false;
  // Smallest first: a display server without big requests takes the icons
  // that fit and drops the largest.
  GList* icons = nullptr;
  for (GdkPixbuf* icon : m_iconList) icons = g_list_append(icons, icon);
  if (m_bigIcon != nullptr) icons = g_list_append(icons, m_bigIcon);
  if (m_smallIcon != nullptr) icons = g_list_append(icons, m_smallIcon);
  gtk_window_set_icon_list(Window(), icons);
  g_list_free(icons);
}

void CGtkTopLevel::SetVisible(bool visible) {
  m_visible = visible;
  UpdateMapped();
}

void CGtkTopLevel::UpdateMapped() {
  // Nothing is shown before the first push: the window has no look of its own.
  const bool show = m_visible && m_surface != nullptr;
  if (show && !gtk_widget_get_visible(m_window)) {
    gtk_window_move(Window(), m_position.x, m_position.y);
    gtk_widget_show(m_window);
  } else if (!show && gtk_widget_get_visible(m_window)) {
    gtk_widget_hide(m_window);
  }
}

// Only the hint for the window manager: gtk_window_set_modal would also
// hand every other window's input to this one, with coordinates that belong
// to the window the pointer is really over.
void CGtkTopLevel::SetModal(bool modal) {
  m_modal = modal;
  UpdateModalHint();
}

// The window manager keeps a transient window above the window it belongs
// to, so a click on the owner never buries the dialog beneath it.
void CGtkTopLevel::SetOwner(ITopLevelBackend* owner) {
  GtkWindow* ownerWindow = owner != nullptr ? static_cast<CGtkTopLevel*>(owner)->Window() : nullptr;
  gtk_window_set_transient_for(Window(), ownerWindow);
  gtk_window_set_type_hint(Window(),
                           ownerWindow != nullptr ? GDK_WINDOW_TYPE_HINT_DIALOG : GDK_WINDOW_TYPE_HINT_NORMAL);
}

void CGtkTopLevel::UpdateModalHint() {
  if (GdkWindow* window = gtk_widget_get_window(m_window)) gdk_window_set_modal_hint(window, m_modal ? TRUE : FALSE);
}

bool CGtkTopLevel::IsOwnEvent(const GdkWindow* window) const { return window == gtk_widget_get_window(m_window); }

void CGtkTopLevel::Move(CPoint screenPosition) {
  m_position = screenPosition;
  gtk_window_move(Window(), screenPosition.x, screenPosition.y);
}

void CGtkTopLevel::PushSurface(cairo_surface_t* surface, CPoint screenPosition, bool sameOutline) {
  cairo_surface_reference(surface);
  if (m_surface != nullptr) cairo_surface_destroy(m_surface);
  m_surface = surface;
  // Most pushes change a button or a line of text, not the outline; building
  // the shape from the alpha channel and sending it would cost more than the
  // push itself.
  if (!sameOutline) m_shapeAlpha = 0;
  const int scale = DeviceScale(surface);
  const int width = cairo_image_surface_get_width(surface) / scale;
  const int height = cairo_image_surface_get_height(surface) / scale;
  if (width != m_width || height != m_height) {
    m_width = width;
    m_height = height;
    gtk_widget_set_size_request(m_window, width, height);
    gtk_window_resize(Window(), width, height);
  }
  if (screenPosition != m_position) Move(screenPosition);
  UpdateShape();
  UpdateMapped();
  m_drawPending = true;
}

void CGtkTopLevel::Present() {
  if (!m_drawPending) return;
  GdkWindow* window = gtk_widget_get_window(m_window);
  if (window == nullptr || !gdk_window_is_viewable(window)) {
    // Drawn when the window is mapped (its first expose).
    gtk_widget_queue_draw(m_window);
    return;
  }
  // Drawn now rather than at the next frame of the main loop, which may be
  // long in coming when the thread blocks right after this push.
  const cairo_rectangle_int_t whole{0, 0, m_width, m_height};
  cairo_region_t* region = cairo_region_create_rectangle(&whole);
  GdkDrawingContext* context = gdk_window_begin_draw_frame(window, region);
  Paint(gdk_drawing_context_get_cairo_context(context));
  gdk_window_end_draw_frame(window, context);
  cairo_region_destroy(region);
  // The X server has drawn it once this round trip is back.
  gdk_display_sync(gdk_window_get_display(window));
}

int CGtkTopLevel::ScaleFactor() const { return gtk_widget_get_scale_factor(m_window); }

bool CGtkTopLevel::IsComposited() const { return gdk_screen_is_composited(gtk_widget_get_screen(m_window)); }

void CGtkTopLevel::UpdateShape() {
  if (m_surface == nullptr) return;
  const bool composited = IsComposited();
  // With a compositor every pixel that shows takes the pointer; without one
  // the outline is the artwork's solid edge.
  const std::uint32_t alpha = composited ? 1 : 128;
  if (alpha == m_shapeAlpha) return;
  m_shapeAlpha = alpha;
  cairo_region_t* region = RegionFromAlpha(m_surface, alpha);
  gtk_widget_input_shape_combine_region(m_window, region);
  gtk_widget_shape_combine_region(m_window, composited ? nullptr : region);
  cairo_region_destroy(region);
}

void CGtkTopLevel::OnCompositedChanged(GtkWidget*, gpointer self) {
  // A compositor that comes or goes changes whether the outline must be
  // cut by the shape, and what the window draws.
  auto* top = static_cast<CGtkTopLevel*>(self);
  top->m_shapeAlpha = 0;
  top->UpdateShape();
  CWindowSystem::Get().Send(top->m_hwnd, WM_DWMCOMPOSITIONCHANGED, 0, 0);
}

void CGtkTopLevel::OnScaleFactorChanged(GObject*, GParamSpec*, gpointer self) {
  CWindowSystem::Get().Send(static_cast<CGtkTopLevel*>(self)->m_hwnd, WM_DPICHANGED, 0, 0);
}

void CGtkTopLevel::BeginMoveDrag() {
  gtk_window_begin_move_drag(Window(), static_cast<gint>(m_pressButton), m_pressRootX, m_pressRootY, m_pressTime);
}

void CGtkTopLevel::SetCursor(CursorShape shape) {
  // Asked on every pointer move; only a change reaches the X server.
  GdkWindow* window = gtk_widget_get_window(m_window);
  if (window == nullptr || shape == m_cursor) return;
  m_cursor = shape;
  const char* name = "default";
  switch (shape) {
    case CursorShape::Hand: name = "pointer"; break;
    case CursorShape::IBeam: name = "text"; break;
    case CursorShape::Wait: name = "wait"; break;
    case CursorShape::Arrow: break;
  }
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(window), name);
  gdk_window_set_cursor(window, cursor);
  if (cursor != nullptr) g_object_unref(cursor);
}

void CGtkTopLevel::Paint(cairo_t* cr) {
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (m_surface == nullptr) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    return;
  }
  cairo_set_source_surface(cr, m_surface, 0, 0);
  if (m_drawPending) {
    m_drawPending = false;
    ++m_presentedFrames;
  }
  PaintInBands(cr, m_surface);
  if (m_iconsPending && m_iconSource == 0) m_iconSource = g_idle_add(OnIconsDue, this);
}

gboolean CGtkTopLevel::OnIconsDue(gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  top->m_iconSource = 0;
  top->UpdateIcons();
  return G_SOURCE_REMOVE;
}

gboolean CGtkTopLevel::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  static_cast<CGtkTopLevel*>(self)->Paint(cr);
  return TRUE;
}

gboolean CGtkTopLevel::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  // GDK gives a top-level window's configure position in root coordinates.
  const CPoint position(event->x, event->y);
  if (top->IsOwnEvent(event->window) && position != top->m_position) {
    top->m_position = position;
    CWindowSystem::Get().TopLevelMoved(top->m_hwnd, position);
  }
  // GTK sizes the window from the same event.
  return FALSE;
}

gboolean CGtkTopLevel::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (!top->IsOwnEvent(event->window)) return TRUE;
  Input().PointerMove(top->m_hwnd, CPoint(static_cast<int>(event->x), static_cast<int>(event->y)),
                      Modifiers(event->state));
  return TRUE;
}

gboolean CGtkTopLevel::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (!top->IsOwnEvent(event->window)) return TRUE;
  const CPoint point(static_cast<int>(event->x), static_cast<int>(event->y));
  if (event->button == 2 && event->type == GDK_BUTTON_PRESS) {
    Input().MiddleButton(top->m_hwnd, point, true, Modifiers(event->state));
    return TRUE;
  }
  // Double and triple clicks arrive as extra events after the plain presses.
  if (event->button == 1 && event->type == GDK_2BUTTON_PRESS) {
    Input().PointerDoubleClick(top->m_hwnd, point, Modifiers(event->state));
    return TRUE;
  }
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return TRUE;
  top->m_pressButton = event->button;
  top->m_pressRootX = static_cast<gint>(event->x_root);
  top->m_pressRootY = static_cast<gint>(event->y_root);
  top->m_pressTime = event->time;
  Input().PointerButton(top->m_hwnd, CPoint(static_cast<int>(event->x), static_cast<int>(event->y)), true,
                        Modifiers(event->state));
  return TRUE;
}

gboolean CGtkTopLevel::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (!top->IsOwnEvent(event->window)) return TRUE;
  if (event->button == 2) {
    Input().MiddleButton(top->m_hwnd, CPoint(static_cast<int>(event->x), static_cast<int>(event->y)), false,
                         Modifiers(event->state));
    return TRUE;
  }
  if (event->button != 1) return TRUE;
  Input().PointerButton(top->m_hwnd, CPoint(static_cast<int>(event->x), static_cast<int>(event->y)), false,
                        Modifiers(event->state));
  return TRUE;
}

gboolean CGtkTopLevel::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (!top->IsOwnEvent(event->window)) return FALSE;
  if (event->mode == GDK_CROSSING_NORMAL || event->mode == GDK_CROSSING_UNGRAB) Input().PointerLeave(top->m_hwnd);
  return FALSE;
}

gboolean CGtkTopLevel::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (!top->IsOwnEvent(event->window)) return TRUE;
  const UINT key = VirtualKey(event->keyval);
  const UINT modifiers = Modifiers(event->state);
  const bool shortcut = (modifiers & (kModifierControl | kModifierAlt)) != 0;
  // While a text field has the focus every key goes to the input method
  // first, as GtkEntry does: it composes with control keys too (Ctrl+Shift+U,
  // Backspace and Enter inside a composition).
  if (top->m_textInput) {
    top->m_pendingKey = key;
    top->m_pendingModifiers = modifiers;
    const bool taken = gtk_im_context_filter_keypress(top->m_inputMethod, event);
    const bool stillPending = top->m_pendingKey != 0;
    top->m_pendingKey = 0;
    if (taken) return TRUE;
    if (!stillPending) return TRUE;
  }
  const gunichar typed = shortcut ? 0 : gdk_keyval_to_unicode(event->keyval);
  Input().Key(top->m_hwnd, key, modifiers, typed, true);
  return TRUE;
}

gboolean CGtkTopLevel::OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (!top->IsOwnEvent(event->window)) return TRUE;
  if (top->m_textInput) gtk_im_context_filter_keypress(top->m_inputMethod, event);
  Input().Key(top->m_hwnd, VirtualKey(event->keyval), Modifiers(event->state), 0, false);
  return TRUE;
}

void CGtkTopLevel::OnCommit(GtkIMContext*, const gchar* text, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (top->m_pendingKey != 0) {
    Input().Key(top->m_hwnd, top->m_pendingKey, top->m_pendingModifiers, 0, true);
    top->m_pendingKey = 0;
  }
  Input().Characters(top->m_hwnd, DecodeUtf8(text != nullptr ? text : ""));
}

gboolean CGtkTopLevel::OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (top->m_textInput) gtk_im_context_focus_in(top->m_inputMethod);
  return FALSE;
}

gboolean CGtkTopLevel::OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (top->m_textInput) gtk_im_context_focus_out(top->m_inputMethod);
  return FALSE;
}

gboolean CGtkTopLevel::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  CWindowSystem::Get().CloseFromDesktop(static_cast<CGtkTopLevel*>(self)->m_hwnd);
  return TRUE;
}

void CGtkTopLevel::OnRealize(GtkWidget*, gpointer self) {
  static_cast<CGtkTopLevel*>(self)->UpdateModalHint();
}

void CGtkTopLevel::OnPreeditChanged(GtkIMContext* context, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  gchar* text = nullptr;
  gint cursor = 0;
  gtk_im_context_get_preedit_string(context, &text, nullptr, &cursor);
  ImeComposition composition;
  if (text != nullptr) {
    composition.text = text;
    // GTK counts the cursor in characters.
    const gchar* at = g_utf8_offset_to_pointer(text, std::clamp<glong>(cursor, 0, g_utf8_strlen(text, -1)));
    composition.cursor = static_cast<std::size_t>(at - text);
  }
  g_free(text);
  Input().Composition(top->m_hwnd, composition);
}

// The input method is made, and attached to the window, when a text field
// first takes the focus: attaching it loads the input method modules and
// the X locale and may start a D-Bus connection, work that a window without
// a field (the main window) never needs.
void CGtkTopLevel::SetTextInput(const std::optional<TextInputState>& state) {
  if (!state) {
    if (!m_textInput) return;
    m_textInput = false;
    gtk_im_context_reset(m_inputMethod);
    gtk_im_context_focus_out(m_inputMethod);
    return;
  }
  if (m_inputMethod == nullptr) {
    m_inputMethod = gtk_im_multicontext_new();
    g_signal_connect(m_inputMethod, "commit", G_CALLBACK(OnCommit), this);
    g_signal_connect(m_inputMethod, "preedit-changed", G_CALLBACK(OnPreeditChanged), this);
  }
  GdkWindow* window = gtk_widget_get_window(m_window);
  if (window != m_inputMethodWindow) {
    gtk_im_context_set_client_window(m_inputMethod, window);
    m_inputMethodWindow = window;
  }
  GtkInputPurpose purpose = GTK_INPUT_PURPOSE_FREE_FORM;
  if (state->purpose == InputPurpose::Email) purpose = GTK_INPUT_PURPOSE_EMAIL;
  if (state->purpose == InputPurpose::Phone) purpose = GTK_INPUT_PURPOSE_PHONE;
  g_object_set(m_inputMethod, "input-purpose", purpose, nullptr);
  const GdkRectangle caret{state->caret.left, state->caret.top, state->caret.Width(), state->caret.Height()};
  gtk_im_context_set_cursor_location(m_inputMethod, &caret);
  if (!m_textInput) {
    m_textInput = true;
    if (gtk_window_has_toplevel_focus(Window())) gtk_im_context_focus_in(m_inputMethod);
  }
}

}  // namespace quellor
