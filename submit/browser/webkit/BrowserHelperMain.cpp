// quellor-browser: the embedded browser of the submit dialog, in a process of
// its own. The program starts it when the dialog creates its browser
// control and talks to it over one socket (fd 3): URLs to load come in, the
// URL of every navigation the engine decides on goes out. It ends when the
// program closes the socket or goes away. It prints nothing: the URLs carry
// the player's phone number and e-mail address.

#include "submit/browser/BrowserProtocol.h"
#include "submit/browser/webkit/OffscreenBrowser.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <fcntl.h>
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

}  // namespace
}  // namespace quellor

int main(int argc, char** argv) {
  using namespace quellor;
  // Started by anything but the program, there is nobody to talk to.
  if (fcntl(kBrowserHelperSocketFd, F_GETFD) == -1) return 2;
  fcntl(kBrowserHelperSocketFd, F_SETFD, FD_CLOEXEC);
  // The tool writes no files. The engine's web process starts GStreamer even
  // with media off, and GStreamer would scan its plugins and write their
  // registry to the cache folder. With media off no plugin is needed: none
  // is looked for, and the registry's path lies below a file, where nothing
  // can ever be created (not even by root).
  setenv("GST_PLUGIN_SYSTEM_PATH_1_0", "", 1);
  setenv("GST_PLUGIN_PATH_1_0", "", 1);
  setenv("GST_REGISTRY_1_0", "/dev/null/gstreamer-registry.bin", 1);
  if (!gtk_init_check(&argc, &argv)) return 1;

  Helper helper;
  helper.browser = std::make_unique<OffscreenBrowser>(OffscreenBrowserEvents{
      [&helper] { helper.channel.Send(BrowserFrameKind::Ready); },
      [&helper](const std::string& url) { helper.channel.Send(BrowserFrameKind::BeforeNavigate, url); },
      [&helper](bool failed) {
        helper.channel.Send(failed ? BrowserFrameKind::LoadFailed : BrowserFrameKind::LoadFinished);
      },
  });
  g_unix_fd_add(kBrowserHelperSocketFd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnSocket, &helper);
  gtk_main();
  helper.browser.reset();
  return 0;
}
