#include "site/SiteServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "site/Pages.h"
#include "site/survey/SurveyService.h"

namespace quellor::site {

namespace {

std::int64_t MonotonicMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t WallMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string AddressText(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address == nullptr) return {};
  if (address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    // An IPv4 client of a dual-stack socket counts by its IPv4 address.
    if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
      inet_ntop(AF_INET, reinterpret_cast<const std::uint8_t*>(&v6->sin6_addr) + 12, text, sizeof text);
    } else {
      inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    }
  }
  return text;
}

// A response built once and queued as often as needed (libmicrohttpd counts
// its users).
struct Answer {
  MHD_Response* response = nullptr;
  unsigned status = 0;
  std::size_t bytes = 0;
};

Answer MakeAnswer(unsigned status, std::string_view body, const char* contentType) {
  Answer answer;
  answer.status = status;
  answer.bytes = body.size();
  answer.response = MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (answer.response == nullptr) throw std::bad_alloc();
  MHD_add_response_header(answer.response, "Cache-Control", "no-store");
  if (contentType != nullptr) MHD_add_response_header(answer.response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType);
  MHD_add_response_header(answer.response, "X-Content-Type-Options", "nosniff");
  return answer;
}

// Memory of one connection, which holds its request line and headers: the
// longest head the site reads (kMaxHeadBytes), a record per header and room
// for the answer's headers. libmicrohttpd clears all of it after each
// request, so an open connection that has made a request keeps this much
// resident; the site's pages and refusals close their connections.
constexpr std::size_t kConnectionMemory = 20 * 1024;
constexpr std::size_t kAnswerRoom = 1024;
constexpr std::size_t kHeaderRecordBytes = 64;
static_assert(kMaxHeadBytes + kAnswerRoom + 16 * kHeaderRecordBytes <= kConnectionMemory);

// The request line beside its target: "GET " and " HTTP/1.1\r\n".
constexpr std::size_t kRequestLineBytes = 4 + 11;

// libmicrohttpd 0.9.75 answers a request that does not fit its memory with
// its own 414 or 431, but not one that leaves it too little room: a request
// whose head fills all but a few hundred bytes gets no room for any answer
// (the connection is closed without a status), and one whose request line
// leaves no room for its first header's record gets nothing at all (the
// connection waits until its idle time is up). Those are refused on the
// socket itself, as soon as the site knows them to be too long: the same
// status and line, then the connection closed.
// FIXME: with the library's own TLS the socket is not ours to write on;
// there, such requests still go unanswered (a proxy in front answers them).
std::string RefusalOnTheWire(Refusal refusal) {
  const int status = RefusalStatus(refusal);
  const std::string body = std::string(ReasonLine(refusal)) + "\n";
  char date[64];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return "HTTP/1.1 " + std::to_string(status) + (status == 414 ? " URI Too Long" : " Request Header Fields Too Large") +
         "\r\nDate: " + date +
         "\r\nConnection: close\r\nCache-Control: no-store\r\nContent-Type: text/plain; "
         "charset=utf-8\r\nX-Content-Type-Options: nosniff\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace

// What the server keeps of one TCP connection; reset for each request on it.
struct SiteServer::Connection {
  std::string peer;
  std::string target;  // the raw request target, query included
  std::string method;
  std::int64_t startedMicros = 0;
  enum class Phase { kNew, kHeadersRead, kWaiting, kAnswerReady } phase = Phase::kNew;
  StoreOutcome outcome = StoreOutcome::kUnavailable;
  bool refusedOnSocket = false;  // RefusalOnTheWire was sent; close
};

struct SiteServer::Shared {
  const SiteSettings& settings;
  ServeLimits limits;
  GroupCommitter& committer;
  Metrics& metrics;
  AccessLog* accessLog;
  RateLimiter rateLimiter;
  std::atomic<int> awaitingAnswers{0};  // submissions suspended for their commit

  std::atomic<const survey::SurveyService*> survey{nullptr};

  Answer redirect;
  Answer successPage;
  Answer homePage;
  Answer storeUnavailable;
  std::map<Refusal, Answer> refusals;

  std::mutex connectionsMutex;
  std::unordered_map<std::string, unsigned> connectionsByAddress;

  Shared(const SiteSettings& s, const ServeLimits& l, GroupCommitter& c, Metrics& m, AccessLog* log)
      : settings(s), limits(l), committer(c), metrics(m), accessLog(log), rateLimiter(l.ratePerMinute) {
    // The redirect keeps its connection: the browser asks for the success
    // page next. After that page, the home page (which fetches nothing) and
    // a refusal a browser has nothing more to ask, and a connection kept
    // open would keep its memory (kConnectionMemory) until its idle time is
    // up.
    redirect = MakeAnswer(MHD_HTTP_FOUND, "", nullptr);
    MHD_add_response_header(redirect.response, MHD_HTTP_HEADER_LOCATION, settings.successUrl.c_str());
    const char* html = "text/html; charset=utf-8";
    successPage = MakeAnswer(MHD_HTTP_OK, kSuccessPage, html);
    homePage = MakeAnswer(MHD_HTTP_OK, kHomePage, html);
    for (Answer* page : {&successPage, &homePage}) {
      MHD_add_response_header(page->response, "Content-Security-Policy",
                              "default-src 'none'; style-src 'unsafe-inline'");
    }
    storeUnavailable = MakeAnswer(MHD_HTTP_SERVICE_UNAVAILABLE, "the store is not available; try again later\n",
                                  "text/plain; charset=utf-8");
    MHD_add_response_header(storeUnavailable.response, "Retry-After", "10");
    for (int i = 1; i <= static_cast<int>(Refusal::kRateLimited); ++i) {
      const auto refusal = static_cast<Refusal>(i);
      Answer answer = MakeAnswer(static_cast<unsigned>(RefusalStatus(refusal)), std::string(ReasonLine(refusal)) + "\n",
                                 "text/plain; charset=utf-8");
      if (refusal == Refusal::kMethodNotAllowed) MHD_add_response_header(answer.response, "Allow", "GET, HEAD");
      if (refusal == Refusal::kRateLimited) MHD_add_response_header(answer.response, "Retry-After", "60");
      refusals[refusal] = answer;
    }
    for (Answer* closing : {&successPage, &homePage, &storeUnavailable}) {
      MHD_add_response_header(closing->response, MHD_HTTP_HEADER_CONNECTION, "close");
    }
    for (auto& [refusal, answer] : refusals) {
      MHD_add_response_header(answer.response, MHD_HTTP_HEADER_CONNECTION, "close");
    }
  }

  ~Shared() {
    for (Answer* answer : {&redirect, &successPage, &homePage, &storeUnavailable}) {
      MHD_destroy_response(answer->response);
    }
    for (auto& [refusal, answer] : refusals) MHD_destroy_response(answer.response);
  }

  MHD_Result Send(MHD_Connection* connection, Connection& state, const Answer& answer) {
    if (accessLog != nullptr) {
      accessLog->Write(state.method, state.target, static_cast<int>(answer.status), answer.bytes,
                       MonotonicMicros() - state.startedMicros);
    }
    // A connection's target can be a few kilobytes; idle keep-alive
    // connections keep none of it.
    state.target.clear();
    state.target.shrink_to_fit();
    return MHD_queue_response(connection, answer.status, answer.response);
  }

  // The survey's pages change as submissions arrive: each answer is made
  // for its request.
  MHD_Result SendSurvey(MHD_Connection* connection, Connection& state, const survey::SurveyAnswer& surveyAnswer) {
    Answer answer =
        MakeAnswer(static_cast<unsigned>(surveyAnswer.status), *surveyAnswer.body, surveyAnswer.contentType);
    if (!surveyAnswer.location.empty()) {
      MHD_add_response_header(answer.response, MHD_HTTP_HEADER_LOCATION, surveyAnswer.location.c_str());
    }
    if (surveyAnswer.status == MHD_HTTP_METHOD_NOT_ALLOWED)
      MHD_add_response_header(answer.response, "Allow", "GET, HEAD");
    // A reader of the survey may switch months on the same connection; a
    // refusal ends it.
    if (surveyAnswer.status >= 400) MHD_add_response_header(answer.response, MHD_HTTP_HEADER_CONNECTION, "close");
    // The page is its own: an inline style sheet, no script, nothing
    // fetched (the icon is an empty data: URL).
    MHD_add_response_header(answer.response, "Content-Security-Policy",
                            "default-src 'none'; style-src 'unsafe-inline'; img-src data:");
    const MHD_Result result = Send(connection, state, answer);
    MHD_destroy_response(answer.response);
    return result;
  }

  MHD_Result Refuse(MHD_Connection* connection, Connection& state, Refusal refusal) {
    metrics.CountRefused(refusal);
    return Send(connection, state, refusals.at(refusal));
  }

  // Writes RefusalOnTheWire on the connection's socket and ends what the
  // site sends on it; the caller has the connection closed. False with TLS.
  bool RefuseOnSocket(MHD_Connection* connection, Connection& state, Refusal refusal) {
    if (!limits.tlsCertificatePem.empty()) return false;
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info == nullptr) return false;
    const std::string answer = RefusalOnTheWire(refusal);
    // A few hundred bytes on a socket that has sent nothing yet: the send
    // buffer takes them at once.
    send(info->connect_fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    shutdown(info->connect_fd, SHUT_WR);
    metrics.CountRefused(refusal);
    if (accessLog != nullptr) {
      accessLog->Write(state.method.empty() ? "-" : state.method, state.target, RefusalStatus(refusal),
                       ReasonLine(refusal).size() + 1, MonotonicMicros() - state.startedMicros);
    }
    state.refusedOnSocket = true;
    state.target.clear();
    state.target.shrink_to_fit();
    return true;
  }
};

namespace {

SiteServer::Connection* StateOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info == nullptr ? nullptr : static_cast<SiteServer::Connection*>(info->socket_context);
}

void NotifyConnection(void* cls, MHD_Connection* connection, void** socketContext,
                      MHD_ConnectionNotificationCode code) {
  auto* shared = static_cast<SiteServer::Shared*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    auto* state = new SiteServer::Connection;
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    state->peer = AddressText(info ? info->client_addr : nullptr);
    *socketContext = state;
    std::lock_guard lock(shared->connectionsMutex);
    ++shared->connectionsByAddress[state->peer];
  } else if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
    auto* state = static_cast<SiteServer::Connection*>(*socketContext);
    if (state == nullptr) return;
    // A client gone before its answer was queued.
    using Phase = SiteServer::Connection::Phase;
    if (state->phase == Phase::kWaiting || state->phase == Phase::kAnswerReady) shared->awaitingAnswers.fetch_sub(1);
    {
      std::lock_guard lock(shared->connectionsMutex);
      const auto found = shared->connectionsByAddress.find(state->peer);
      if (found != shared->connectionsByAddress.end() && --found->second == 0) {
        shared->connectionsByAddress.erase(found);
      }
    }
    delete state;
    *socketContext = nullptr;
  }
}

MHD_Result AcceptPolicy(void* cls, const sockaddr* address, socklen_t) {
  auto* shared = static_cast<SiteServer::Shared*>(cls);
  if (shared->limits.connectionsPerAddress == 0) return MHD_YES;
  const std::string peer = AddressText(address);
  if (shared->limits.trustedProxies.Contains(peer)) return MHD_YES;
  std::lock_guard lock(shared->connectionsMutex);
  const auto found = shared->connectionsByAddress.find(peer);
  const unsigned open = found == shared->connectionsByAddress.end() ? 0 : found->second;
  return open < shared->limits.connectionsPerAddress ? MHD_YES : MHD_NO;
}

// Called with the raw target before libmicrohttpd splits and decodes it: the
// request key is a hash of the query exactly as sent. A target longer than
// the site reads, or a request whose bytes still to be read make its head
// longer, is refused here, before libmicrohttpd reads its headers into what
// room is left (see RefusalOnTheWire).
void* KeepRawTarget(void* cls, const char* uri, MHD_Connection* connection) {
  auto* shared = static_cast<SiteServer::Shared*>(cls);
  SiteServer::Connection* state = StateOf(connection);
  if (state == nullptr) return nullptr;
  state->target.assign(uri);
  state->method.clear();
  state->phase = SiteServer::Connection::Phase::kNew;
  state->refusedOnSocket = false;
  state->startedMicros = MonotonicMicros();
  Refusal refusal = Refusal::kNone;
  if (state->target.size() > kMaxTargetBytes) {
    refusal = Refusal::kTargetTooLong;
  } else if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)) {
    int waiting = 0;
    if (ioctl(info->connect_fd, FIONREAD, &waiting) == 0 &&
        kRequestLineBytes + state->target.size() + static_cast<std::size_t>(std::max(waiting, 0)) > kMaxHeadBytes) {
      refusal = Refusal::kHeadTooLarge;
    }
  }
  if (refusal != Refusal::kNone) shared->RefuseOnSocket(connection, *state, refusal);
  return state;
}

// The bytes of a request's head as it came: the request line, each header
// and the empty line that ends them; and how many headers.
struct HeadSize {
  std::size_t bytes = 0;
  std::size_t headers = 0;
};

MHD_Result AddHeaderSize(void* cls, MHD_ValueKind, const char* key, const char* value) {
  auto* size = static_cast<HeadSize*>(cls);
  size->bytes += std::strlen(key) + 2 + (value ? std::strlen(value) : 0) + 2;
  ++size->headers;
  return MHD_YES;
}

HeadSize HeadSizeOf(MHD_Connection* connection, const SiteServer::Connection& state, const char* method) {
  HeadSize size;
  MHD_get_connection_values(connection, MHD_HEADER_KIND, &AddHeaderSize, &size);
  size.bytes += std::strlen(method) + 1 + state.target.size() + 11 + 2;
  return size;
}

MHD_Result HandleRequest(void* cls, MHD_Connection* connection, const char*, const char* method, const char*,
                         const char*, size_t* uploadDataSize, void** requestContext) {
  auto* shared = static_cast<SiteServer::Shared*>(cls);
  auto* state = static_cast<SiteServer::Connection*>(*requestContext);
  if (state == nullptr) return MHD_NO;
  using Phase = SiteServer::Connection::Phase;

  if (state->phase == Phase::kAnswerReady) {
    state->phase = Phase::kNew;
    shared->awaitingAnswers.fetch_sub(1);
    switch (state->outcome) {
      case StoreOutcome::kStored: shared->metrics.CountStored(); break;
      case StoreOutcome::kDuplicate: shared->metrics.CountDuplicate(); break;
      case StoreOutcome::kUnavailable:
        shared->metrics.CountStoreUnavailable();
        return shared->Send(connection, *state, shared->storeUnavailable);
    }
    return shared->Send(connection, *state, shared->redirect);
  }
  if (state->phase == Phase::kWaiting) return MHD_YES;
  // The first call comes with the headers; answering then would leave the
  // rest of the request unread, and libmicrohttpd would close the
  // connection instead of keeping it alive, which a refusal does anyway. A
  // body (which no request of the tool has) is read and dropped.
  if (state->phase == Phase::kNew) {
    if (state->refusedOnSocket) return MHD_NO;
    state->method = method;
    // A head that leaves libmicrohttpd too little of the connection's
    // memory to build an answer beside it (many headers take a record
    // each) is too large however few its bytes, and refused on the socket.
    const HeadSize head = HeadSizeOf(connection, *state, method);
    const bool roomy = head.bytes + (head.headers + 1) * kHeaderRecordBytes + kAnswerRoom <= kConnectionMemory;
    const Refusal refusal = state->target.size() > kMaxTargetBytes ? Refusal::kTargetTooLong
                            : head.bytes > kMaxHeadBytes || !roomy ? Refusal::kHeadTooLarge
                                                                   : Refusal::kNone;
    if (refusal != Refusal::kNone) {
      if (!roomy && shared->RefuseOnSocket(connection, *state, refusal)) return MHD_NO;
      return shared->Refuse(connection, *state, refusal);
    }
    state->phase = Phase::kHeadersRead;
    return MHD_YES;
  }
  if (*uploadDataSize != 0) {
    *uploadDataSize = 0;
    return MHD_YES;
  }
  state->method = method;

  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  const std::string peer = info ? AddressText(info->client_addr) : state->peer;
  const char* forwarded = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Forwarded-For");
  const std::string key = RateLimitKey(peer, forwarded ? forwarded : "", shared->limits.trustedProxies);
  if (!shared->rateLimiter.Allow(key, MonotonicMicros())) {
    return shared->Refuse(connection, *state, Refusal::kRateLimited);
  }

  if (const survey::SurveyService* survey = shared->survey.load()) {
    if (std::optional<survey::SurveyAnswer> answer = survey->Answer(state->method, state->target)) {
      shared->metrics.CountPage();
      return shared->SendSurvey(connection, *state, *answer);
    }
  }

  Decision decision = DecideRequest(state->method, state->target, shared->settings);
  switch (decision.outcome) {
    case Outcome::kSuccessPage:
      shared->metrics.CountPage();
      return shared->Send(connection, *state, shared->successPage);
    case Outcome::kHomePage: shared->metrics.CountPage(); return shared->Send(connection, *state, shared->homePage);
    case Outcome::kRefused: return shared->Refuse(connection, *state, decision.refusal);
    case Outcome::kStore: break;
  }

  // Suspended before it is queued: the commit may finish at once, and its
  // resume must find the connection suspended.
  state->phase = Phase::kWaiting;
  shared->awaitingAnswers.fetch_add(1);
  MHD_suspend_connection(connection);
  const std::int64_t queuedMicros = MonotonicMicros();
  Metrics& metrics = shared->metrics;
  const auto done = [state, connection, queuedMicros, &metrics](StoreOutcome outcome) {
    metrics.ObserveStoreLatency(MonotonicMicros() - queuedMicros);
    state->outcome = outcome;
    state->phase = Phase::kAnswerReady;
    MHD_resume_connection(connection);
  };
  if (!shared->committer.Submit(Arrival{std::move(decision.submission), WallMicros()}, done)) {
    state->outcome = StoreOutcome::kUnavailable;
    state->phase = Phase::kAnswerReady;
    MHD_resume_connection(connection);
  }
  return MHD_YES;
}

sockaddr_storage SocketAddress(const ListenAddress& address, bool& ipv6) {
  sockaddr_storage storage{};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET, address.host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(address.port);
    ipv6 = false;
  } else if (inet_pton(AF_INET6, address.host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(address.port);
    ipv6 = true;
  } else {
    throw std::runtime_error("not a numeric address: " + address.host);
  }
  return storage;
}

std::uint16_t BoundPort(MHD_Daemon* daemon) {
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
  return info == nullptr ? 0 : info->port;
}

}  // namespace

std::optional<ListenAddress> ParseListenAddress(std::string_view text) {
  ListenAddress address;
  std::string_view port;
  if (text.starts_with('[')) {
    const std::size_t close = text.find("]:");
    if (close == std::string_view::npos) return std::nullopt;
    address.host = std::string(text.substr(1, close - 1));
    port = text.substr(close + 2);
  } else {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || text.substr(0, colon).find(':') != std::string_view::npos) {
      return std::nullopt;
    }
    address.host = std::string(text.substr(0, colon));
    port = text.substr(colon + 1);
  }
  if (address.host == "localhost") address.host = "127.0.0.1";
  if (port.empty() || port.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (const char c : port) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) return std::nullopt;
  address.port = static_cast<std::uint16_t>(value);
  in6_addr scratch{};
  if (inet_pton(AF_INET, address.host.c_str(), &scratch) != 1 &&
      inet_pton(AF_INET6, address.host.c_str(), &scratch) != 1) {
    return std::nullopt;
  }
  return address;
}

namespace {

// A listening socket of its own for each thread: the kernel spreads new
// connections over sockets that share a port (SO_REUSEPORT), where threads
// on one socket would all wake for each connection and contend for it.
int ListeningSocket(const sockaddr_storage& address, bool ipv6) {
  const int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
  if (ipv6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
  const socklen_t length = ipv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || listen(fd, 1024) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

SiteServer::SiteServer(const SiteSettings& settings, const ListenAddress& address, const ServeLimits& limits,
                       GroupCommitter& committer, Metrics& metrics, AccessLog* accessLog)
    : m_shared(std::make_unique<Shared>(settings, limits, committer, metrics, accessLog)) {
  bool ipv6 = false;
  sockaddr_storage socketAddress = SocketAddress(address, ipv6);
  unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_TURBO;
  if (ipv6) flags |= MHD_USE_IPv6;
  const bool tls = !limits.tlsCertificatePem.empty();
  if (tls) flags |= MHD_USE_TLS;
  const unsigned threads =
      limits.threads > 0 ? static_cast<unsigned>(limits.threads) : std::max(1u, std::thread::hardware_concurrency());
  const unsigned connectionsEach = std::max(1u, limits.maxConnections / threads);
  const auto fail = [&](const std::string& why) {
    throw std::runtime_error("could not listen on " + address.host + ":" + std::to_string(address.port) + why);
  };
  for (unsigned i = 0; i < threads; ++i) {
    const int listening = ListeningSocket(socketAddress, ipv6);
    if (listening < 0) fail(std::string(": ") + std::strerror(errno));
    if (i == 0 && address.port == 0) {
      // The port the system chose, for the other threads' sockets.
      socklen_t length = sizeof socketAddress;
      getsockname(listening, reinterpret_cast<sockaddr*>(&socketAddress), &length);
    }
    MHD_OptionItem options[] = {
        {MHD_OPTION_LISTEN_SOCKET, listening, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, connectionsEach, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, limits.idleTimeoutSeconds, nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(kConnectionMemory), nullptr},
        {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&NotifyConnection), m_shared.get()},
        {MHD_OPTION_URI_LOG_CALLBACK, reinterpret_cast<intptr_t>(&KeepRawTarget), m_shared.get()},
        // Without TLS the list ends here.
        {tls ? MHD_OPTION_HTTPS_MEM_CERT : MHD_OPTION_END, 0, const_cast<char*>(limits.tlsCertificatePem.c_str())},
        {MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(limits.tlsKeyPem.c_str())},
        {MHD_OPTION_END, 0, nullptr},
    };
    MHD_Daemon* daemon = MHD_start_daemon(flags, 0, &AcceptPolicy, m_shared.get(), &HandleRequest, m_shared.get(),
                                          MHD_OPTION_ARRAY, options, MHD_OPTION_END);
    if (daemon == nullptr) {
      close(listening);
      fail(tls ? " with TLS (is the certificate and key pair valid?)" : "");
    }
    m_daemons.push_back(daemon);
  }
}

SiteServer::~SiteServer() {
  for (MHD_Daemon* daemon : m_daemons) MHD_stop_daemon(daemon);
}

std::uint16_t SiteServer::Port() const { return BoundPort(m_daemons.front()); }

void SiteServer::ServeSurvey(const survey::SurveyService* survey) { m_shared->survey.store(survey); }
void SiteServer::AwaitAnswers(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (m_shared->awaitingAnswers.load() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The queued answers go out on the threads' next turn.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void SiteServer::Quiesce() {
  for (MHD_Daemon* daemon : m_daemons) {
    const MHD_socket listening = MHD_quiesce_daemon(daemon);
    if (listening != MHD_INVALID_SOCKET) close(listening);
  }
}

namespace {

MHD_Result HandleMetrics(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                         const char*, size_t*, void**) {
  const auto* metrics = static_cast<const Metrics*>(cls);
  const bool found = std::strcmp(url, "/metrics") == 0;
  const bool allowed = std::strcmp(method, "GET") == 0 || std::strcmp(method, "HEAD") == 0;
  const std::string body = !allowed ? "method not allowed\n" : found ? metrics->Render() : "not found\n";
  MHD_Response* response =
      MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (response == nullptr) return MHD_NO;
  MHD_add_response_header(response, "Cache-Control", "no-store");
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE,
                          found && allowed ? "text/plain; version=0.0.4; charset=utf-8" : "text/plain; charset=utf-8");
  const MHD_Result queued = MHD_queue_response(connection,
                                               !allowed ? MHD_HTTP_METHOD_NOT_ALLOWED
                                               : found  ? MHD_HTTP_OK
                                                        : MHD_HTTP_NOT_FOUND,
                                               response);
  MHD_destroy_response(response);
  return queued;
}

}  // namespace

MetricsServer::MetricsServer(const ListenAddress& address, const Metrics& metrics) : m_metrics(metrics) {
  bool ipv6 = false;
  sockaddr_storage socketAddress = SocketAddress(address, ipv6);
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL;
  if (ipv6) flags |= MHD_USE_IPv6;
  m_daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &HandleMetrics, const_cast<Metrics*>(&m_metrics),
                              MHD_OPTION_SOCK_ADDR, &socketAddress, MHD_OPTION_CONNECTION_LIMIT, 64u,
                              MHD_OPTION_CONNECTION_TIMEOUT, 10u, MHD_OPTION_END);
  if (m_daemon == nullptr) {
    throw std::runtime_error("could not listen for metrics on " + address.host + ":" + std::to_string(address.port));
  }
}

MetricsServer::~MetricsServer() {
  if (m_daemon != nullptr) MHD_stop_daemon(m_daemon);
}

std::uint16_t MetricsServer::Port() const { return BoundPort(m_daemon); }

}  // namespace quellor::site
