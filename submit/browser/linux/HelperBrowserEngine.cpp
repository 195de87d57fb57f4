#include "submit/browser/linux/HelperBrowserEngine.h"

#include "platform/WindowSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace quellor {

namespace {

// Small helper objects for posix_spawn that clean up after themselves.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&m_actions);
    posix_spawnattr_init(&m_attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&m_actions);
    posix_spawnattr_destroy(&m_attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t m_actions;
  posix_spawnattr_t m_attributes;
};

// Ends the helper and every process of its group (the engine's web and
// network processes): asked first, so that the helper takes its engine
// down in order, then for good. A helper that is told to stop goes within
// milliseconds; a stopped or stuck one is killed after a second. The group
// is killed while the helper is not yet reaped, so its id cannot have been
// reused.
void EndProcessGroup(pid_t pid) {
  kill(-pid, SIGTERM);
  kill(-pid, SIGCONT);
  for (int tries = 0; tries < 500; ++tries) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR) break;
    if (info.si_pid == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(-pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

CHelperBrowserEngine::CHelperBrowserEngine(IBrowserEvents& events, const std::string& helperPath) : m_events(events) {
  if (!Start(helperPath)) Lose();
}

CHelperBrowserEngine::~CHelperBrowserEngine() { Stop(); }

bool CHelperBrowserEngine::Start(const std::string& helperPath) {
  CWindowSystem& system = CWindowSystem::Get();
  if (helperPath.empty() || helperPath.front() != '/' || !system.HasBackend()) return false;
  IFdWatchService* watches = FdWatchServiceOf(system.Backend());
  if (watches == nullptr) return false;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  // The helper's end is moved above the standard descriptors first, so that
  // the dup2 onto fd 3 always happens and clears close-on-exec.
  const int helperEnd = fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
  close(ends[1]);
  if (helperEnd < 0) {
    close(ends[0]);
    return false;
  }

  SpawnSetup setup;
  // The helper prints nothing; whatever the engine's libraries might print
  // goes nowhere.
  posix_spawn_file_actions_addopen(&setup.m_actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&setup.m_actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.m_actions, 1, 2);
  posix_spawn_file_actions_adddup2(&setup.m_actions, helperEnd, kBrowserHelperSocketFd);
  // Whatever else the program holds (its own files, descriptors its parent
  // left open) is none of the helper's business.
  posix_spawn_file_actions_addclosefrom_np(&setup.m_actions, kBrowserHelperSocketFd + 1);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&setup.m_attributes, &signals);
  for (int signal : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  posix_spawnattr_setsigdefault(&setup.m_attributes, &signals);
  // A process group of its own holds the helper and the engine's processes
  // it starts, so that all of them can be ended together.
  posix_spawnattr_setpgroup(&setup.m_attributes, 0);
  posix_spawnattr_setflags(&setup.m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::string path = helperPath;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  const int error = posix_spawn(&pid, path.c_str(), &setup.m_actions, &setup.m_attributes, argv, environ);
  close(helperEnd);
  if (error != 0) {
    close(ends[0]);
    return false;
  }
  m_pid = pid;
  m_socket = ends[0];
  m_watch = watches->AddFdWatch(m_socket, [this] { OnSocketReady(); });
  return true;
}

void CHelperBrowserEngine::Navigate(const std::string& url) {
  if (m_socket < 0 || url.size() > kMaxBrowserFramePayload) return;
  m_receivedAtNavigate = m_reader.Received();
  const std::string frame = EncodeBrowserFrame(BrowserFrameKind::Navigate, url);
  ssize_t sent;
  do {
    sent = send(m_socket, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (sent < 0 && errno == EINTR);
  // A full socket means a helper that stopped reading long ago.
  if (sent != static_cast<ssize_t>(frame.size())) Lose();
}

void CHelperBrowserEngine::OnSocketReady() {
  const bool open = ReceiveBrowserFrames(m_socket, m_reader);
  if (m_reader.Received() - m_receivedAtNavigate > kMaxBytesPerNavigate) {
    Lose();
    return;
  }
  // A handler may run a nested loop that serves this socket again, or end
  // the engine altogether; frames are taken one at a time for that reason.
  const std::weak_ptr<char> alive = m_alive;
  while (m_socket >= 0) {
    const std::optional<BrowserFrame> frame = m_reader.Next();
    if (!frame) break;
    Dispatch(*frame);
    if (alive.expired()) return;
  }
  if ((!open || m_reader.Broken()) && m_socket >= 0) Lose();
}

void CHelperBrowserEngine::Dispatch(const BrowserFrame& frame) {
  switch (frame.kind) {
    case BrowserFrameKind::Ready: m_events.OnEngineReady(); break;
    case BrowserFrameKind::BeforeNavigate: m_events.OnBeforeNavigate(frame.payload); break;
    case BrowserFrameKind::LoadFinished: m_events.OnLoadEnded(false); break;
    case BrowserFrameKind::LoadFailed: m_events.OnLoadEnded(true); break;
    case BrowserFrameKind::NavigateError: m_events.OnNavigateError(frame.payload); break;
    default: break;
  }
}

void CHelperBrowserEngine::Stop() {
  if (m_watch != 0 && CWindowSystem::Get().HasBackend()) {
    if (IFdWatchService* watches = FdWatchServiceOf(CWindowSystem::Get().Backend())) watches->RemoveFdWatch(m_watch);
  }
  m_watch = 0;
  if (m_socket >= 0) close(m_socket);
  m_socket = -1;
  if (m_pid > 0) EndProcessGroup(m_pid);
  m_pid = -1;
}

void CHelperBrowserEngine::Lose() {
  Stop();
  m_events.OnEngineLost();
}

std::unique_ptr<IBrowserEngine> StartPlatformBrowserEngine(IBrowserEvents& events) {
  return std::make_unique<CHelperBrowserEngine>(events, DefaultBrowserHelperPath());
}

}  // namespace quellor
