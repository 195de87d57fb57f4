#include "submit/browser/windows/HttpSessionNative.h"

#include "native/CodePageNative.h"

#include <urlmon.h>
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <string>

namespace quellor {

namespace {

// Longer than the submission's wait: a slow server is the wait's to judge.
constexpr int kReceiveTimeoutMs = 90000;
constexpr int kResolveTimeoutMs = 60000;
constexpr int kConnectTimeoutMs = 60000;
constexpr int kSendTimeoutMs = 60000;

// The user agent string the system's WebBrowser control sends, so that
// the server sees the same client either way.
std::wstring SystemUserAgent() {
  char agent[512] = {};
  DWORD size = sizeof(agent);
  if (SUCCEEDED(ObtainUserAgentString(0, agent, &size)) && agent[0] != '\0') return WideFromThreadAnsi(agent);
  return L"Mozilla/4.0 (compatible; MSIE 7.0)";
}

std::wstring TakeGlobalString(LPWSTR text) {
  if (text == nullptr) return {};
  std::wstring copy(text);
  GlobalFree(text);
  return copy;
}

std::string QueryHeader(HINTERNET request, DWORD header) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, header, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, header, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return {};
  }
  value.resize(size / sizeof(wchar_t));
  return ThreadAnsiFromWide(value);
}

std::string QueryCustomHeader(HINTERNET request, const wchar_t* name) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_CUSTOM, name, WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CUSTOM, name, value.data(), &size, WINHTTP_NO_HEADER_INDEX)) {
    return {};
  }
  value.resize(size / sizeof(wchar_t));
  return ThreadAnsiFromWide(value);
}

class CHandle {
 public:
  explicit CHandle(HINTERNET handle = nullptr) : m_handle(handle) {}
  ~CHandle() {
    if (m_handle != nullptr) WinHttpCloseHandle(m_handle);
  }
  CHandle(const CHandle&) = delete;
  CHandle& operator=(const CHandle&) = delete;
  HINTERNET Get() const { return m_handle; }

 private:
  HINTERNET m_handle;
};

}  // namespace

struct CHttpSessionNative::Parts {
  HINTERNET session = nullptr;
  // The user's Internet settings, read once: a configuration script or
  // automatic detection is asked per URL.
  bool autoDetect = false;
  std::wstring autoConfigUrl;
};

CHttpSessionNative::CHttpSessionNative() : m_parts(std::make_unique<Parts>()) {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
  std::wstring proxy;
  std::wstring bypass;
  if (WinHttpGetIEProxyConfigForCurrentUser(&settings)) {
    m_parts->autoDetect = settings.fAutoDetect != FALSE;
    m_parts->autoConfigUrl = TakeGlobalString(settings.lpszAutoConfigUrl);
    proxy = TakeGlobalString(settings.lpszProxy);
    bypass = TakeGlobalString(settings.lpszProxyBypass);
  }
  const std::wstring agent = SystemUserAgent();
  if (!proxy.empty()) {
    m_parts->session = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(),
                                   bypass.empty() ? WINHTTP_NO_PROXY_BYPASS : bypass.c_str(), 0);
  } else {
    m_parts->session =
        WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  }
  if (m_parts->session != nullptr) {
    WinHttpSetTimeouts(m_parts->session, kResolveTimeoutMs, kConnectTimeoutMs, kSendTimeoutMs, kReceiveTimeoutMs);
  }
}

CHttpSessionNative::~CHttpSessionNative() {
  if (m_parts->session != nullptr) WinHttpCloseHandle(m_parts->session);
}

HttpAnswerNative CHttpSessionNative::Get(const std::string& url, const std::string& host, unsigned port, bool secure,
                                         const std::string& target, std::size_t bodyLimit) {
  HttpAnswerNative answer;
  if (m_parts->session == nullptr) return answer;
  CHandle connection(
      WinHttpConnect(m_parts->session, WideFromThreadAnsi(host).c_str(), static_cast<INTERNET_PORT>(port), 0));
  if (connection.Get() == nullptr) return answer;
  const wchar_t* acceptTypes[] = {L"*/*", nullptr};
  // The target goes out exactly as given: WinHTTP escapes nothing.
  const DWORD flags =
      (secure ? WINHTTP_FLAG_SECURE : 0) | WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
  CHandle request(WinHttpOpenRequest(connection.Get(), L"GET", WideFromThreadAnsi(target).c_str(), nullptr,
                                     WINHTTP_NO_REFERER, acceptTypes, flags));
  if (request.Get() == nullptr) return answer;
  DWORD redirects = WINHTTP_DISABLE_REDIRECTS;
  WinHttpSetOption(request.Get(), WINHTTP_OPTION_DISABLE_FEATURE, &redirects, sizeof(redirects));
  if (m_parts->autoDetect || !m_parts->autoConfigUrl.empty()) {
    WINHTTP_AUTOPROXY_OPTIONS options{};
    if (m_parts->autoDetect) {
      options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
      options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    if (!m_parts->autoConfigUrl.empty()) {
      options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
      options.lpszAutoConfigUrl = m_parts->autoConfigUrl.c_str();
    }
    options.fAutoLogonIfChallenged = TRUE;
    WINHTTP_PROXY_INFO proxy{};
    if (WinHttpGetProxyForUrl(m_parts->session, WideFromThreadAnsi(url).c_str(), &options, &proxy)) {
      WinHttpSetOption(request.Get(), WINHTTP_OPTION_PROXY, &proxy, sizeof(proxy));
      if (proxy.lpszProxy != nullptr) GlobalFree(proxy.lpszProxy);
      if (proxy.lpszProxyBypass != nullptr) GlobalFree(proxy.lpszProxyBypass);
    }
  }
  if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(request.Get(), nullptr)) {
    return answer;
  }
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    return answer;
  }
  answer.answered = true;
  answer.status = status;
  answer.location = QueryHeader(request.Get(), WINHTTP_QUERY_LOCATION);
  answer.contentType = QueryHeader(request.Get(), WINHTTP_QUERY_CONTENT_TYPE);
  answer.refresh = QueryCustomHeader(request.Get(), L"Refresh");
  // A broken body is still an answer: what came of it is read.
  while (answer.body.size() < bodyLimit) {
    char buffer[8192];
    DWORD read = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(sizeof(buffer), bodyLimit - answer.body.size()));
    if (!WinHttpReadData(request.Get(), buffer, wanted, &read) || read == 0) break;
    answer.body.append(buffer, read);
  }
  return answer;
}

}  // namespace quellor
