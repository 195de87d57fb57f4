#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quellor {

// What an engine that fetches pages itself (not a browser) needs to know
// where a browser would go next: a relative Location resolved, a refresh
// read from a header or a page, a URL split for the request.

// Resolves `reference` (a Location value, a refresh target) against the
// absolute `base`, as RFC 3986 section 5.2 says, dot segments removed. An
// absolute reference comes back as it is, byte for byte. The base's
// fragment is dropped.
std::string ResolveUrlReference(std::string_view base, std::string_view reference);

// `url`, absolute http or https, as a browser writes it before it reports
// or sends a navigation (the URL Standard's parser, for the bytes a site
// may put in a Location header or a refresh): leading and trailing control
// characters and spaces dropped, tabs and line breaks removed; the scheme
// and the host in lowercase; the scheme's default port and an empty port
// dropped; "." and ".." segments removed, an empty path made "/"; control
// characters, spaces, bytes above 0x7E and the characters each part may
// not hold raw percent-encoded (the bytes as they are: the header's text
// has no other encoding here). Existing escapes stay as written. Nullopt
// for anything a browser would not load over HTTP: another scheme, no
// host, a port that is not a number up to 65535.
std::optional<std::string> NormalizeHttpUrl(std::string_view url);

// A refresh: after `delaySeconds`, load `url` (empty: the same page again).
struct RefreshTarget {
  unsigned delaySeconds = 0;
  std::string url;

  bool operator==(const RefreshTarget&) const = default;
};

// The value of a Refresh header or of a meta refresh's content, as HTML
// reads it: a delay in whole seconds (a fraction is ignored), then
// optionally ";" or ",", "URL=" (any case, spaces allowed) and the URL, in
// quotes or not. Nullopt when the value has no delay.
std::optional<RefreshTarget> ParseRefresh(std::string_view value);

// The first <meta http-equiv="refresh" content="..."> of a page, its
// content's character references decoded. Nullopt when there is none.
std::optional<RefreshTarget> FindMetaRefresh(std::string_view html);

// An http or https URL split for one request. `target` is the path and
// query as they are ("/" for an empty path), without the fragment, which
// a browser never sends; `host` is without the brackets of an IPv6
// address.
struct HttpUrlParts {
  bool secure = false;
  std::string host;
  unsigned port = 0;
  std::string target;

  bool operator==(const HttpUrlParts&) const = default;
};
std::optional<HttpUrlParts> SplitHttpUrl(std::string_view url);

}  // namespace quellor
