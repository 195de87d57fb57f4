/*
 * Readies the window thread for OLE and gives the process entry its arguments.
 */
#include "AppStartNative.h"

#include "native/CodePageNative.h"

#include <ole2.h>
#include <shellapi.h>
#include <windows.h>

namespace quellor {

bool InitializeOleOnThisThreadNative() { return SUCCEEDED(OleInitialize(nullptr)); }

std::vector<std::string> CommandLineUtf8Native() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // When the split fails the list is empty, so callers must test before using front().
  if (wide == nullptr) return arguments;
  for (int at = 0; at < count; ++at) arguments.push_back(Utf8FromWide(wide[at]));
  LocalFree(wide);
  return arguments;
}

}  // namespace quellor
