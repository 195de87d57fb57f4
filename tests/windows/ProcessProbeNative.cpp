#include "ProcessProbeNative.h"

#include <objbase.h>
#include <windows.h>

namespace quellor::test {

int RunProgramNative(const std::string& path, const std::wstring& arguments) {
  std::wstring program = path.rfind('/', 0) == 0 ? L"Z:" : L"";
  for (const char each : path) program += each == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(each));
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return -1;
  int result = -1;
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) result = static_cast<int>(code);
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result;
}

bool IsSingleThreadedApartmentNative() {
  const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  if (SUCCEEDED(result)) {
    CoUninitialize();
    return false;
  }
  return result == RPC_E_CHANGED_MODE;
}

}  // namespace quellor::test
