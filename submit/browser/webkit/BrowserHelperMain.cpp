// quellor-browser: the embedded browser of the submit dialog, in a process of
// its own. The program starts it when the dialog creates its browser
// control and talks to it over one socket (fd 3): URLs to load come in, the
// URL of every navigation the engine decides on goes out. It ends when the
// program closes the socket, goes away or tells it to stop (SIGTERM), and
// takes the engine's processes with it. It prints nothing: the URLs carry
// the player's phone number and e-mail address.

#include "platform/linux/SessionBus.h"
#include "submit/browser/BrowserProtocol.h"
#include "submit/browser/webkit/OffscreenBrowser.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>

namespace quellor {
namespace {

class HelperChannel {
 public:
  explicit HelperChannel(int fd) : m_fd(fd) {}

  bool Send(BrowserFrameKind kind, std::string_view payload = {}) {
    if (m_closed) return false;
    const std::string frame = EncodeBrowserFrame(kind, payload);
    std::size_t sent = 0;
    while (sent < frame.size()) {
      const ssize_t written = send(m_fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        Close();
        return false;
      }
      sent += static_cast<std::size_t>(written);
    }
    return true;
  }

  void Close() {
    if (!m_closed) gtk_main_quit();
    m_closed = true;
  }

 private:
  int m_fd;
  bool m_closed = false;
};

struct Helper {
  HelperChannel channel{kBrowserHelperSocketFd};
  BrowserFrameReader reader;
  std::unique_ptr<OffscreenBrowser> browser;
};

gboolean OnSocket(gint, GIOCondition, gpointer data) {
  auto* helper = static_cast<Helper*>(data);
  const bool open = ReceiveBrowserFrames(kBrowserHelperSocketFd, helper->reader);
  while (std::optional<BrowserFrame> frame = helper->reader.Next()) {
    if (frame->kind == BrowserFrameKind::Navigate) helper->browser->Navigate(frame->payload);
  }
  if (open && !helper->reader.Broken()) return G_SOURCE_CONTINUE;
  helper->channel.Close();
  return G_SOURCE_REMOVE;
}

gboolean OnStopSignal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

// The helper writes nothing and starts nothing that outlives it: the
// settings its libraries would otherwise keep in the home folder stay in
// memory, and what only a screen would use is not set up.
void PrepareEnvironment() {
  // The engine's web process starts GStreamer even with media off, and
  // GStreamer would scan its plugins and write their registry to the cache
  // folder. With media off no plugin is needed: none is looked for, and the
  // registry's path lies below a file, where nothing can ever be created
  // (not even by root).
  setenv("GST_PLUGIN_SYSTEM_PATH_1_0", "", 1);
  setenv("GST_PLUGIN_PATH_1_0", "", 1);
  setenv("GST_REGISTRY_1_0", "/dev/null/gstreamer-registry.bin", 1);
  // GSettings through dconf would write its cache folder.
  setenv("GSETTINGS_BACKEND", "memory", 1);
  // No text field, so no input method: the desktop's (ibus, fcitx) would be
  // loaded into the helper all the same, and ibus's writes its files to the
  // home folder. GTK's own empty input method loads no module; the name
  // given here comes before the desktop's setting.
  setenv("GTK_IM_MODULE", "gtk-im-context-none", 1);
  // Mesa keeps compiled shaders in the cache folder.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  // Nobody ever sees the off-screen view: no accessibility bridge, which
  // would look for (and could start) the accessibility bus.
  setenv("NO_AT_BRIDGE", "1", 1);
  // The same for the engine's web process, which would otherwise register
  // the page (and so the request's URL) with the accessibility registry.
  setenv("WEBKIT_A11Y_BUS_ADDRESS", "disabled:", 1);
  DoWithoutAbsentSessionBus();
}

// Ends every other process of the helper's group, the engine's web and
// network processes: one busy with a page's endless script would otherwise
// run on for seconds. The program starts the helper as the leader of a
// group of its own; started any other way, the group is not ours to end.
void EndEngineProcesses() {
  if (getpgrp() != getpid()) return;
  signal(SIGTERM, SIG_IGN);
  kill(0, SIGTERM);
  kill(0, SIGCONT);
}

}  // namespace
}  // namespace quellor

int main(int argc, char** argv) {
  using namespace quellor;
  // Started by anything but the program, there is nobody to talk to.
  if (fcntl(kBrowserHelperSocketFd, F_GETFD) == -1) return 2;
  fcntl(kBrowserHelperSocketFd, F_SETFD, FD_CLOEXEC);
  // When the program dies, however it dies, the helper is told to stop. A
  // program that died before this line has closed the socket, which ends
  // the helper at the first turn of its loop.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  PrepareEnvironment();
  if (!gtk_init_check(&argc, &argv)) {
    EndEngineProcesses();
    return 1;
  }
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, OnStopSignal, nullptr);

  Helper helper;
  helper.browser = std::make_unique<OffscreenBrowser>(OffscreenBrowserEvents{
      [&helper] { helper.channel.Send(BrowserFrameKind::Ready); },
      [&helper](const std::string& url) { helper.channel.Send(BrowserFrameKind::BeforeNavigate, url); },
      [&helper](bool failed) {
        helper.channel.Send(failed ? BrowserFrameKind::LoadFailed : BrowserFrameKind::LoadFinished);
      },
      [&helper](const std::string& url) { helper.channel.Send(BrowserFrameKind::NavigateError, url); },
  });
  g_unix_fd_add(kBrowserHelperSocketFd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnSocket, &helper);
  gtk_main();
  helper.browser.reset();
  EndEngineProcesses();
  return 0;
}
