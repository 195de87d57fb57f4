#include "GtkTopLevel.h"

#include "GtkAccessible.h"
#include "GtkKeyInput.h"
#include "GtkPopupMenu.h"
#include "GtkTextDrop.h"
#include "GtkX11.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace quellor {

namespace {

// A cairo surface over the buffer's own pixels, at its scale: GTK draws
// from it and reads icons from it; the buffer must outlive it.
cairo_surface_t* WrapPixels(const CPixelBuffer& pixels) {
  // cairo reads a source surface only; the buffer stays unchanged.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      const_cast<unsigned char*>(pixels.Data()), CAIRO_FORMAT_ARGB32, pixels.Width(), pixels.Height(), pixels.Stride());
  cairo_surface_set_device_scale(surface, pixels.Scale(), pixels.Scale());
  return surface;
}

GdkPixbuf* IconFromPixels(const CPixelBuffer& pixels) {
  cairo_surface_t* surface = WrapPixels(pixels);
  GdkPixbuf* icon = gdk_pixbuf_get_from_surface(surface, 0, 0, pixels.Width(), pixels.Height());
  cairo_surface_destroy(surface);
  return icon;
}

// Rows of runs of logical pixels with a device pixel of at least `alpha`
// (the shape is in logical coordinates).
cairo_region_t* RegionFromAlpha(const CPixelBuffer& pixels, std::uint32_t alpha) {
  const int scale = pixels.Scale();
  const int width = pixels.LogicalWidth();
  const int height = pixels.LogicalHeight();
  std::vector<cairo_rectangle_int_t> runs;
  std::vector<unsigned char> inside(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    std::fill(inside.begin(), inside.end(), 0);
    // A logical pixel's device pixels side by side, without a division per
    // device pixel: at double scale this runs right after the first frame,
    // before the window answers anything else.
    for (int deviceY = y * scale; deviceY < (y + 1) * scale; ++deviceY) {
      const std::uint32_t* device = pixels.Row(deviceY);
      for (int x = 0; x < width; ++x) {
        for (int i = 0; i < scale; ++i, ++device) inside[x] |= (*device >> 24) >= alpha ? 1 : 0;
      }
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
void PaintInBands(cairo_t* cr, cairo_surface_t* image, int scale) {
  constexpr std::size_t kOnePieceBytes = std::size_t{2} << 20;
  constexpr std::size_t kBandBytes = std::size_t{1} << 20;
  double left = 0, top = 0, right = 0, bottom = 0;
  cairo_clip_extents(cr, &left, &top, &right, &bottom);
  const std::size_t logicalRowBytes = static_cast<std::size_t>(cairo_image_surface_get_stride(image)) * scale;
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
  g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(m_window, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(m_window, "realize", G_CALLBACK(OnRealize), this);
  g_signal_connect(m_window, "composited-changed", G_CALLBACK(OnCompositedChanged), this);
  g_signal_connect(m_window, "notify::scale-factor", G_CALLBACK(OnScaleFactorChanged), this);
  g_signal_connect(m_window, "notify::is-active", G_CALLBACK(OnActiveChanged), this);
  m_keys = std::make_unique<CGtkKeyInput>(window, m_window);
  m_menus = std::make_unique<CGtkPopupMenus>(m_window);
  m_drop = std::make_unique<CGtkTextDrop>(window, m_window);
}

CGtkTopLevel::~CGtkTopLevel() {
  m_keys.reset();
  m_menus.reset();
  m_drop.reset();
  if (m_afterFirstFrameSource != 0) g_source_remove(m_afterFirstFrameSource);
  g_signal_handlers_disconnect_by_data(m_window, this);
  gtk_widget_destroy(m_window);
  g_object_unref(m_window);
  if (m_surface != nullptr) cairo_surface_destroy(m_surface);
}

void CGtkTopLevel::AccessibleChanged(HWND window, AccessibleChange change) {
  AccessibleWindowChanged(m_window, window, change);
}

void CGtkTopLevel::SetTitle(std::string_view utf8) { gtk_window_set_title(Window(), std::string(utf8).c_str()); }

void CGtkTopLevel::SetIcon(PixelBufferRef image, bool big) {
  (big ? m_bigIcon : m_smallIcon) = std::move(image);
  UpdateIcons();
}

void CGtkTopLevel::SetIconList(std::span<const PixelBufferRef> images) {
  m_iconList.assign(images.begin(), images.end());
  UpdateIcons();
}

// The icons are converted and sent after the window's first frame: at nine
// sizes they are half a megabyte for the X server, and doing it before the
// window shows would delay its first frame, which a window manager shows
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
  const auto add = [&icons](const PixelBufferRef& image) {
    if (image == nullptr) return;
    if (GdkPixbuf* icon = IconFromPixels(*image)) icons = g_list_append(icons, icon);
  };
  for (const PixelBufferRef& image : m_iconList) add(image);
  add(m_bigIcon);
  add(m_smallIcon);
  gtk_window_set_icon_list(Window(), icons);
  g_list_free_full(icons, g_object_unref);
}

void CGtkTopLevel::SetVisible(bool visible) {
  m_visible = visible;
  UpdateMapped();
}

void CGtkTopLevel::UpdateMapped() {
  // Nothing is shown before the first push: the window has no look of its own.
  const bool show = m_visible && m_surface != nullptr;
  if (show && !gtk_widget_get_visible(m_window)) {
    if (!PlacedByCompositor(gtk_widget_get_display(m_window))) gtk_window_move(Window(), m_position.x, m_position.y);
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
  if (!PlacedByCompositor(gtk_widget_get_display(m_window)))
    gtk_window_move(Window(), screenPosition.x, screenPosition.y);
}

void CGtkTopLevel::PushSurface(PixelBufferRef surface, CPoint screenPosition, bool sameOutline) {
  if (m_surface != nullptr) cairo_surface_destroy(m_surface);
  m_pixels = std::move(surface);
  m_ownPixels.reset();
  m_surface = WrapPixels(*m_pixels);
  // Most pushes change a button or a line of text, not the outline; building
  // the shape from the alpha channel and sending it would cost more than the
  // push itself.
  if (!sameOutline) m_shapeAlpha = 0;
  const int width = m_pixels->LogicalWidth();
  const int height = m_pixels->LogicalHeight();
  if (width != m_width || height != m_height) {
    m_width = width;
    m_height = height;
    gtk_widget_set_size_request(m_window, width, height);
    gtk_window_resize(Window(), width, height);
  }
  if (screenPosition != m_position) Move(screenPosition);
  UpdateShape();
  UpdateMapped();
  m_dirtyArea = CRect(0, 0, m_width, m_height);
  m_drawPending = true;
}

bool CGtkTopLevel::PushSurfaceArea(PixelBufferRef patch, const CRect& area) {
  if (m_surface == nullptr || patch->Scale() != m_pixels->Scale() || area.left < 0 || area.top < 0 ||
      area.right > m_width || area.bottom > m_height)
    return false;
  const int scale = m_pixels->Scale();
  if (m_ownPixels == nullptr) {
    m_ownPixels = CPixelBuffer::CopyOf(*m_pixels);
    if (m_ownPixels == nullptr) return false;
    m_pixels = m_ownPixels;
    cairo_surface_destroy(m_surface);
    m_surface = WrapPixels(*m_pixels);
  }
  cairo_surface_flush(m_surface);
  m_ownPixels->Paste(*patch, area.left * scale, area.top * scale);
  // cairo may keep what it sent the X server of the surface before.
  cairo_surface_mark_dirty(m_surface);
  m_dirtyArea = UnionRects(m_dirtyArea, area);
  m_drawPending = true;
  return true;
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
  // long in coming when the thread blocks right after this push; only what
  // changed, which is all the X server and a compositor then redraw.
  const CRect area = IntersectRects(m_dirtyArea, CRect(0, 0, m_width, m_height));
  const cairo_rectangle_int_t changed{area.left, area.top, area.Width(), area.Height()};
  cairo_region_t* region = cairo_region_create_rectangle(&changed);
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
  // With a compositor the shape only routes the pointer past transparent
  // pixels, which can wait until the window is on the screen: it is built
  // right after the first frame instead of before it.
  if (composited && m_presentedFrames == 0) {
    m_shapePending = true;
    return;
  }
  m_shapePending = false;
  // With a compositor every pixel that shows takes the pointer; without one
  // the outline is the artwork's solid edge.
  const std::uint32_t alpha = composited ? 1 : 128;
  if (alpha == m_shapeAlpha) return;
  m_shapeAlpha = alpha;
  cairo_region_t* region = RegionFromAlpha(*m_pixels, alpha);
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

bool CGtkTopLevel::IsActive() const { return gtk_window_is_active(Window()) != FALSE; }

void CGtkTopLevel::OnActiveChanged(GObject*, GParamSpec*, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  CWindowSystem::Get().TopLevelActivated(top->m_hwnd, top->IsActive());
}

bool CGtkTopLevel::TrackPopupMenu(HWND owner, CPoint client, std::span<const PopupMenuItem> items) {
  return m_menus->Show(owner, client, items);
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
    m_dirtyArea = CRect();
    ++m_presentedFrames;
  }
  PaintInBands(cr, m_surface, m_pixels->Scale());
  if ((m_iconsPending || m_shapePending) && m_afterFirstFrameSource == 0)
    m_afterFirstFrameSource = g_idle_add(OnFirstFrameShown, this);
}

gboolean CGtkTopLevel::OnFirstFrameShown(gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  top->m_afterFirstFrameSource = 0;
  if (top->m_shapePending) top->UpdateShape();
  if (top->m_iconsPending) top->UpdateIcons();
  return G_SOURCE_REMOVE;
}

gboolean CGtkTopLevel::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  static_cast<CGtkTopLevel*>(self)->Paint(cr);
  return TRUE;
}

// A configure event's position is where the window stands only where the
// desktop says so: in a window manager's own (synthetic) event, which gives
// root coordinates (ICCCM 4.1.5), and in the X server's event for a window
// that is a child of the root window. The server's event for a window in a
// manager's frame gives its place in the frame, which GDK turns into root
// coordinates by asking where the window is when it reads the event; while
// the manager is still placing the frame, that is (0, 0) of the screen, and
// the manager sends no event of its own when it then puts the window where
// the program asked. Taken as the position, that would centre the next
// dialog on the screen's corner.
bool CGtkTopLevel::ConfigureGivesPosition(const GdkEventConfigure& event) const {
  if (PlacedByCompositor(gtk_widget_get_display(m_window))) return false;
  if (event.send_event) return true;
  return IsChildOfRoot(event.window);
}

gboolean CGtkTopLevel::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (top->IsOwnEvent(event->window) && top->ConfigureGivesPosition(*event)) {
    const CPoint position(event->x, event->y);
    if (position != top->m_position) {
      top->m_position = position;
      CWindowSystem::Get().TopLevelMoved(top->m_hwnd, position);
    }
  }
  // GTK sizes the window from the same event.
  return FALSE;
}

gboolean CGtkTopLevel::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (!top->IsOwnEvent(event->window)) return TRUE;
  Input().PointerMove(top->m_hwnd, CPoint(static_cast<int>(event->x), static_cast<int>(event->y)),
                      ModifiersFromGdk(event->state));
  return TRUE;
}

gboolean CGtkTopLevel::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (!top->IsOwnEvent(event->window)) return TRUE;
  const CPoint point(static_cast<int>(event->x), static_cast<int>(event->y));
  if (event->button == 2 && event->type == GDK_BUTTON_PRESS) {
    Input().MiddleButton(top->m_hwnd, point, true, ModifiersFromGdk(event->state));
    return TRUE;
  }
  if (event->button == 3 && event->type == GDK_BUTTON_PRESS) {
    Input().RightButton(top->m_hwnd, point, true, ModifiersFromGdk(event->state));
    return TRUE;
  }
  // Double and triple clicks arrive as extra events after the plain presses;
  // the router counts the third press itself.
  if (event->button == 1 && event->type == GDK_2BUTTON_PRESS) {
    Input().PointerDoubleClick(top->m_hwnd, point, ModifiersFromGdk(event->state));
    return TRUE;
  }
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return TRUE;
  top->m_pressButton = event->button;
  top->m_pressRootX = static_cast<gint>(event->x_root);
  top->m_pressRootY = static_cast<gint>(event->y_root);
  top->m_pressTime = event->time;
  Input().PointerButton(top->m_hwnd, CPoint(static_cast<int>(event->x), static_cast<int>(event->y)), true,
                        ModifiersFromGdk(event->state));
  return TRUE;
}

gboolean CGtkTopLevel::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (!top->IsOwnEvent(event->window)) return TRUE;
  if (event->button == 2 || event->button == 3) {
    const CPoint point(static_cast<int>(event->x), static_cast<int>(event->y));
    if (event->button == 2) Input().MiddleButton(top->m_hwnd, point, false, ModifiersFromGdk(event->state));
    if (event->button == 3) Input().RightButton(top->m_hwnd, point, false, ModifiersFromGdk(event->state));
    return TRUE;
  }
  if (event->button != 1) return TRUE;
  Input().PointerButton(top->m_hwnd, CPoint(static_cast<int>(event->x), static_cast<int>(event->y)), false,
                        ModifiersFromGdk(event->state));
  return TRUE;
}

gboolean CGtkTopLevel::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  auto* top = static_cast<CGtkTopLevel*>(self);
  if (!top->IsOwnEvent(event->window)) return FALSE;
  if (event->mode == GDK_CROSSING_NORMAL || event->mode == GDK_CROSSING_UNGRAB) Input().PointerLeave(top->m_hwnd);
  return FALSE;
}

gboolean CGtkTopLevel::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  CWindowSystem::Get().CloseFromDesktop(static_cast<CGtkTopLevel*>(self)->m_hwnd);
  return TRUE;
}

void CGtkTopLevel::SetTextInput(const std::optional<TextInputState>& state) { m_keys->SetTextInput(state); }

void CGtkTopLevel::OnRealize(GtkWidget*, gpointer self) { static_cast<CGtkTopLevel*>(self)->UpdateModalHint(); }

}  // namespace quellor
