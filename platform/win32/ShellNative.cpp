#include "platform/win32/ShellNative.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <string>

namespace quellor {

bool ShellOpenWebAddressNative(std::wstring_view uri) {
  const std::wstring file(uri);
  // OLE1 DDE off: a handler registered the DDE way would otherwise hold
  // this thread in a conversation.
  const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOW);
  // Only a successful CoInitializeEx is balanced: after a failure (a thread
  // already in another apartment) CoUninitialize would undo someone else's.
  if (SUCCEEDED(initialised)) CoUninitialize();
  // ShellExecute's result is a number above 32 on success.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace quellor
