#pragma once

#include <string_view>

namespace quellor {

// The shell's "open" of a web address (ShellExecuteW), which hands it to
// the user's default browser, in a single-threaded COM apartment as the
// shell's handlers may need one. True when the shell says it started
// something. It checks nothing: Win32OpenUri (Win32Shell.h) decides what
// may reach it.
bool ShellOpenWebAddressNative(std::wstring_view uri);

}  // namespace quellor
