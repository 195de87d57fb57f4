#pragma once

#include <functional>
#include <string_view>

namespace quellor {

// Whether `uri` is a web address that the shell may be handed: an absolute
// http or https URI with a host, written with the characters of RFC 3986
// only (ASCII letters, digits, "-._~:/?#[]@!$&'()*+,;=" and "%" with two
// hexadecimal digits). That is the form every address the program opens
// has (the site root, as its settings check).
bool IsWebAddressForShell(std::string_view uri);

// Opens a web address in the user's default browser through the shell.
// Anything else is refused before the shell sees it: ShellExecute would
// run a program for a path, open a file for a file: URI, start any other
// scheme's handler, and a quote or space would split the browser's command
// line. Failures are silent. `open` is the shell's call, which tests
// replace; it gets the address in UTF-16.
void Win32OpenUri(std::string_view uri, const std::function<bool(std::wstring_view)>& open);
void Win32OpenUri(std::string_view uri);

}  // namespace quellor
