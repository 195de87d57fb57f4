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
