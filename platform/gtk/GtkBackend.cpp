#include "platform/gtk/GtkBackend.h"

#include "GtkAccessible.h"
#include "GtkClipboard.h"
#include "GtkFdWatches.h"
#include "GtkTopLevel.h"
#include "platform/WindowSystem.h"
#include "platform/linux/SessionBus.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <limits>
#include <string>

namespace quellor {

namespace {

// Timers and posted messages are sources of GLib's default main context, so
// they keep running inside every nested loop (DoModal, message boxes).
class CGtkBackend : public IPlatformBackend, public IFdWatchService {
 public:
  static constexpr int kTimerPriority = G_PRIORITY_LOW;

  ~CGtkBackend() override {
    if (m_timerSource != 0) g_source_remove(m_timerSource);
    if (m_idleSource != 0) g_source_remove(m_idleSource);
  }

  std::unique_ptr<ITopLevelBackend> CreateTopLevel(HWND window) override {
    return std::make_unique<CGtkTopLevel>(window);
  }

  std::uint64_t Now() const override { return static_cast<std::uint64_t>(g_get_monotonic_time() / 1000); }

  void ScheduleTimerWake(std::uint64_t dueTime) override {
    if (m_timerSource != 0) {
      g_source_remove(m_timerSource);
      m_timerSource = 0;
    }
    if (dueTime == std::numeric_limits<std::uint64_t>::max()) return;
    const std::uint64_t now = Now();
    const guint delay = dueTime > now ? static_cast<guint>(dueTime - now) : 0;
    // Below GDK's events and the posted messages' idle source: a timer that
    // is always due (a frame slower than its period) still lets input and
    // the posted end of a worker through between its passes.
    m_timerSource = g_timeout_add_full(kTimerPriority, delay, OnTimerWake, this, nullptr);
  }

  void WakeForPostedMessages() override {
    if (m_idleSource == 0) m_idleSource = g_idle_add(OnIdle, this);
    g_main_context_wakeup(nullptr);
  }

  // GLib's sources may be added from any thread; this one carries no
  // pointer to the backend, which may be gone by the time it runs.
  void WakeFromAnyThread() override { g_idle_add(OnAnyThreadWake, nullptr); }

  bool RunLoopUntil(const std::function<bool()>& done) override {
    while (!done()) g_main_context_iteration(nullptr, TRUE);
    return true;
  }

  FdWatchId AddFdWatch(int fd, std::function<void()> ready) override {
    return m_fdWatches.AddFdWatch(fd, std::move(ready));
  }
  void RemoveFdWatch(FdWatchId id) override { m_fdWatches.RemoveFdWatch(id); }

  CRect GetWorkArea() const override {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = display != nullptr ? gdk_display_get_primary_monitor(display) : nullptr;
    if (monitor == nullptr && display != nullptr) monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return CRect(0, 0, 1024, 768);
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    return CRect(area.x, area.y, area.x + area.width, area.y + area.height);
  }

  int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) override {
    GtkWindow* parent = nullptr;
    if (CWindowSystem::Get().IsWindow(owner) && owner->native != nullptr) {
      parent = static_cast<CGtkTopLevel*>(owner->native.get())->Window();
    }
    GtkMessageType messageType = GTK_MESSAGE_INFO;
    if ((type & 0xF0) == MB_ICONERROR) messageType = GTK_MESSAGE_ERROR;
    if ((type & 0xF0) == MB_ICONWARNING) messageType = GTK_MESSAGE_WARNING;
    const UINT buttons = type & 0xF;
    GtkButtonsType gtkButtons = buttons == MB_OKCANCEL ? GTK_BUTTONS_OK_CANCEL
                                : buttons == MB_YESNO  ? GTK_BUTTONS_YES_NO
                                                       : GTK_BUTTONS_OK;
    GtkWidget* dialog =
        gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, messageType, gtkButtons, "%s", std::string(text).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), std::string(caption).c_str());
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    switch (response) {
      case GTK_RESPONSE_OK: return IDOK;
      case GTK_RESPONSE_YES: return IDYES;
      case GTK_RESPONSE_NO: return IDNO;
      default: return buttons == MB_OK ? IDOK : buttons == MB_YESNO ? IDNO : IDCANCEL;
    }
  }

  IClipboardService* Clipboard() override { return &m_clipboard; }

  void Beep() override {
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_beep(display);
  }

  // GTK's own ways, with the desktop's double-click settings.
  DesktopConventions Conventions() const override {
    DesktopConventions conventions;
    gint time = 0;
    gint distance = 0;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &time, "gtk-double-click-distance", &distance,
                 nullptr);
    if (time > 0) conventions.doubleClickMs = static_cast<unsigned>(time);
    if (distance > 0) conventions.doubleClickDistance = distance;
    return conventions;
  }

  int DefaultScaleFactor() const override {
    GdkWindow* root = gdk_get_default_root_window();
    return root != nullptr ? std::max(1, gdk_window_get_scale_factor(root)) : 1;
  }

  void FlushDisplay() override {
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_flush(display);
  }

  void BeforeQuickExit() override { EndAccessibility(); }

  void OpenUri(std::string_view uri) override {
    // GIO's default handler for the URI's scheme, launched asynchronously:
    // a handler that is slow to answer (D-Bus activation, a desktop portal)
    // never stalls the windows. The outcome is not looked at.
    GdkAppLaunchContext* context = gdk_display_get_app_launch_context(gdk_display_get_default());
    g_app_info_launch_default_for_uri_async(std::string(uri).c_str(), G_APP_LAUNCH_CONTEXT(context), nullptr, nullptr,
                                            nullptr);
    g_object_unref(context);
  }

 private:
  static gboolean OnTimerWake(gpointer self) {
    static_cast<CGtkBackend*>(self)->m_timerSource = 0;
    CWindowSystem::Get().RunDueTimers();
    return G_SOURCE_REMOVE;
  }

  static gboolean OnIdle(gpointer self) {
    static_cast<CGtkBackend*>(self)->m_idleSource = 0;
    CWindowSystem::Get().DispatchPosted();
    return G_SOURCE_REMOVE;
  }

  static gboolean OnAnyThreadWake(gpointer) {
    CWindowSystem::Get().DispatchPosted();
    return G_SOURCE_REMOVE;
  }

  guint m_timerSource = 0;
  guint m_idleSource = 0;
  CGtkFdWatches m_fdWatches;
  CGtkClipboard m_clipboard;
};

}  // namespace

bool UseGtkBackend(int* argc, char*** argv) {
  DoWithoutAbsentSessionBus();
  if (!gtk_init_check(argc, argv)) return false;
  CWindowSystem::Get().Install(std::make_unique<CGtkBackend>());
  return true;
}

}  // namespace quellor
