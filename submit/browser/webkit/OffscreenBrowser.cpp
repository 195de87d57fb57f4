#include "submit/browser/webkit/OffscreenBrowser.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

namespace quellor {

namespace {

// Schemes a page may take the browser to. Everything else (file:, resource:
// and whatever else the engine knows) would reach into this machine, so such
// a navigation is still reported but never carried out.
bool IsRemoteOrInert(std::string_view uri) {
  for (std::string_view scheme : {"http:", "https:", "about:", "data:", "blob:"}) {
    if (uri.size() >= scheme.size() && g_ascii_strncasecmp(uri.data(), scheme.data(), scheme.size()) == 0) {
      return true;
    }
  }
  return false;
}

// A response the view cannot show would become a download; nothing is saved.
bool IsShownInPlace(WebKitResponsePolicyDecision* decision) {
  if (!webkit_response_policy_decision_is_mime_type_supported(decision)) return false;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
  if (headers == nullptr) return true;
  const char* disposition = soup_message_headers_get_one(headers, "Content-Disposition");
  return disposition == nullptr || g_ascii_strncasecmp(disposition, "attachment", 10) != 0;
}

// Errors of a load that got no HTTP answer at all: the connection (refused,
// reset, timed out, a proxy that refused), the host's name, TLS. An answer
// of any status, a redirect loop, a refused download or a navigation that
// replaced the load are none of these.
bool IsTransportError(const GError* error) {
  if (error == nullptr) return false;
  if (error->domain == G_IO_ERROR) return error->code != G_IO_ERROR_CANCELLED;
  if (error->domain == G_RESOLVER_ERROR || error->domain == G_TLS_ERROR) return true;
  return error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_TRANSPORT;
}

void CancelDownload(WebKitWebContext*, WebKitDownload* download, gpointer) { webkit_download_cancel(download); }

WebKitSettings* CarefulSettings() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript(settings, TRUE);
  // Plugins are gone from the engine altogether; media, WebGL and the rest
  // are turned off here.
  webkit_settings_set_enable_webgl(settings, FALSE);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  webkit_settings_set_enable_media(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, FALSE);
  webkit_settings_set_enable_mediasource(settings, FALSE);
  webkit_settings_set_enable_encrypted_media(settings, FALSE);
  webkit_settings_set_enable_webrtc(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  // A page's request for a new window is refused (no page is ever loaded
  // for it); the engine's pop-up blocker takes it before it comes here.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // The URL carries the player's phone number and e-mail address: nothing
  // of the page goes to the console.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  // Nothing is ever drawn to a screen.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

}  // namespace

struct OffscreenBrowser::Signals {
  static gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                               gpointer data) {
    auto* self = static_cast<OffscreenBrowser*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
      if (IsShownInPlace(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    // A new window is never opened: its page is never asked for, so it is
    // no navigation of this browser.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (IsRemoteOrInert(uri != nullptr ? uri : "")) {
      webkit_policy_decision_use(decision);
    } else {
      // Reported, since the engine was sent there, but never carried out.
      webkit_policy_decision_ignore(decision);
    }
    self->ReportNavigation(action);
    return TRUE;
  }

  // window.open() asks for a new view directly; none is made.
  static GtkWidget* Create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

  // Nothing a page asks for is ever shown: each dialog is answered at once,
  // as if dismissed, and each permission denied.
  static gboolean ScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer) { return TRUE; }
  static gboolean Authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer) {
    webkit_authentication_request_cancel(request);
    return TRUE;
  }
  static gboolean FileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer) {
    webkit_file_chooser_request_cancel(request);
    return TRUE;
  }
  static gboolean ColorChooser(WebKitWebView*, WebKitColorChooserRequest* request, gpointer) {
    webkit_color_chooser_request_cancel(request);
    return TRUE;
  }
  static gboolean Permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    webkit_permission_request_deny(request);
    return TRUE;
  }
  static gboolean Print(WebKitWebView*, WebKitPrintOperation*, gpointer) { return TRUE; }
  static gboolean Notification(WebKitWebView*, WebKitNotification*, gpointer) { return TRUE; }
  static gboolean OptionMenu(WebKitWebView*, WebKitOptionMenu*, GdkEvent*, GdkRectangle*, gpointer) { return TRUE; }
  static gboolean Fullscreen(WebKitWebView*, gpointer) { return TRUE; }

  static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<OffscreenBrowser*>(data);
    if (event == WEBKIT_LOAD_STARTED) self->m_loadFailed = false;
    if (event != WEBKIT_LOAD_FINISHED) return;
    if (self->m_warming) {
      self->WarmUpStepDone();
    } else if (!self->m_loadFailed && self->m_events.loadEnded) {
      self->m_events.loadEnded(false);
    }
  }

  static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    auto* self = static_cast<OffscreenBrowser*>(data);
    self->m_loadFailed = true;
    if (!self->m_warming && IsTransportError(error) && self->m_events.navigateError) {
      self->m_events.navigateError(uri != nullptr ? uri : "");
    }
    if (!self->m_warming && self->m_events.loadEnded) self->m_events.loadEnded(true);
    // Handled: the engine shows no error page of its own.
    return TRUE;
  }

  static gboolean WarmUpTooLong(gpointer data) {
    auto* self = static_cast<OffscreenBrowser*>(data);
    self->m_warmUpDeadline = 0;
    self->EndWarmUp();
    return G_SOURCE_REMOVE;
  }

  static void NetworkAnswered(GObject* manager, GAsyncResult* result, gpointer data) {
    GList* found = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, nullptr);
    g_list_free_full(found, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
    static_cast<OffscreenBrowser*>(data)->WarmUpStepDone();
  }
};

OffscreenBrowser::OffscreenBrowser(OffscreenBrowserEvents events) : m_events(std::move(events)) {
  // Cookies, cache and storage live in memory and die with the process.
  m_context = webkit_web_context_new_ephemeral();
  webkit_web_context_set_cache_model(m_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(m_context);
  // A certificate the system does not trust fails the load.
  webkit_website_data_manager_set_tls_errors_policy(data, WEBKIT_TLS_ERRORS_POLICY_FAIL);
  g_signal_connect(m_context, "download-started", G_CALLBACK(CancelDownload), nullptr);

  WebKitSettings* settings = CarefulSettings();
  m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context, "settings", settings, nullptr));
  g_object_unref(settings);
  g_signal_connect(m_view, "decide-policy", G_CALLBACK(Signals::DecidePolicy), this);
  g_signal_connect(m_view, "create", G_CALLBACK(Signals::Create), this);
  g_signal_connect(m_view, "load-changed", G_CALLBACK(Signals::LoadChanged), this);
  g_signal_connect(m_view, "load-failed", G_CALLBACK(Signals::LoadFailed), this);
  g_signal_connect(m_view, "script-dialog", G_CALLBACK(Signals::ScriptDialog), nullptr);
  g_signal_connect(m_view, "authenticate", G_CALLBACK(Signals::Authenticate), nullptr);
  g_signal_connect(m_view, "run-file-chooser", G_CALLBACK(Signals::FileChooser), nullptr);
  g_signal_connect(m_view, "run-color-chooser", G_CALLBACK(Signals::ColorChooser), nullptr);
  g_signal_connect(m_view, "permission-request", G_CALLBACK(Signals::Permission), nullptr);
  g_signal_connect(m_view, "print", G_CALLBACK(Signals::Print), nullptr);
  g_signal_connect(m_view, "show-notification", G_CALLBACK(Signals::Notification), nullptr);
  g_signal_connect(m_view, "show-option-menu", G_CALLBACK(Signals::OptionMenu), nullptr);
  g_signal_connect(m_view, "enter-fullscreen", G_CALLBACK(Signals::Fullscreen), nullptr);

  // An off-screen window keeps the page "visible" to the engine, so script
  // timers and refreshes run at full speed.
  m_window = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(m_window), 640, 480);
  gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
  gtk_widget_show_all(m_window);

  webkit_web_view_load_uri(m_view, "about:blank");
  webkit_website_data_manager_fetch(data, WEBKIT_WEBSITE_DATA_COOKIES, nullptr, Signals::NetworkAnswered, this);
}

OffscreenBrowser::~OffscreenBrowser() {
  if (m_warmUpDeadline != 0) g_source_remove(m_warmUpDeadline);
  g_signal_handlers_disconnect_by_data(m_view, this);
  gtk_widget_destroy(m_window);
  g_object_unref(m_context);
}

void OffscreenBrowser::Navigate(const std::string& url) {
  if (!m_warming) {
    webkit_web_view_load_uri(m_view, url.c_str());
    return;
  }
  m_pendingUrl = url;
  m_hasPendingUrl = true;
  // A warm-up that does not end (its web process died) must not hold the
  // request back for long.
  if (m_warmUpDeadline == 0) m_warmUpDeadline = g_timeout_add(10000, Signals::WarmUpTooLong, this);
}

void OffscreenBrowser::ReportNavigation(WebKitNavigationAction* action) {
  if (m_warming || !m_events.beforeNavigate) return;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  m_events.beforeNavigate(uri != nullptr ? uri : "");
}

void OffscreenBrowser::WarmUpStepDone() {
  if (--m_warmUpSteps == 0) EndWarmUp();
}

void OffscreenBrowser::EndWarmUp() {
  if (!m_warming) return;
  m_warming = false;
  if (m_warmUpDeadline != 0) g_source_remove(m_warmUpDeadline);
  m_warmUpDeadline = 0;
  if (m_events.ready) m_events.ready();
  if (m_hasPendingUrl) {
    m_hasPendingUrl = false;
    webkit_web_view_load_uri(m_view, m_pendingUrl.c_str());
  }
}

}  // namespace quellor
