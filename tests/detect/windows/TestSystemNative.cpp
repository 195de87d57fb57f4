#include "tests/detect/windows/TestSystemNative.h"

#include "detect/windows/ProbeCallsNative.h"

#include <objbase.h>
#include <ole2.h>
#include <winioctl.h>

#include <cstring>

namespace quellor::test {

namespace {

bool SetValue(const char* path, const char* name, DWORD type, const void* bytes, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  const bool set = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(bytes), size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return set;
}

HANDLE WINAPI OpenOnlyDriveOne(LPCSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  return std::strcmp(path, "\\\\.\\PhysicalDrive1") == 0 ? reinterpret_cast<HANDLE>(1) : INVALID_HANDLE_VALUE;
}

BOOL WINAPI AnswerWithSerial(HANDLE, DWORD, LPVOID, DWORD, LPVOID out, DWORD, LPDWORD returned, LPOVERLAPPED) {
  STORAGE_DEVICE_DESCRIPTOR descriptor{};
  descriptor.SerialNumberOffset = 0x100;
  std::memcpy(out, &descriptor, sizeof descriptor);
  std::memcpy(static_cast<char*>(out) + 0x100, "1234567890", 11);
  *returned = 0x100 + 11;
  return TRUE;
}

BOOL WINAPI CloseNothing(HANDLE) { return TRUE; }

}  // namespace

bool CreateTestKey(const char* path) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

void DeleteTestKey(const char* path) { RegDeleteTreeA(HKEY_CURRENT_USER, path); }

bool SetTestText(const char* path, const char* name, const std::string& text) {
  return SetValue(path, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

bool SetTestEmptyValue(const char* path, const char* name) { return SetValue(path, name, REG_SZ, nullptr, 0); }

bool SetTestNumber(const char* path, const char* name, std::uint32_t number) {
  const DWORD value = number;
  return SetValue(path, name, REG_DWORD, &value, sizeof value);
}

bool SetTestQword(const char* path, const char* name, std::uint64_t number) {
  const ULONGLONG value = number;
  return SetValue(path, name, REG_QWORD, &value, sizeof value);
}

bool EnterSingleThreadedApartment() { return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) == S_OK; }

bool InitializeOle() { return OleInitialize(nullptr) == S_OK; }

void UninitializeOle() { OleUninitialize(); }

void UninitializeCom() { CoUninitialize(); }

bool ComIsUninitialized() {
  const HRESULT status = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(status)) CoUninitialize();
  return status == S_OK;
}

std::uint32_t ActiveProcessorCount() { return GetActiveProcessorCount(ALL_PROCESSOR_GROUPS); }

const DriveCalls& DriveOneWithSerial() {
  static const DriveCalls calls{OpenOnlyDriveOne, AnswerWithSerial, CloseNothing};
  return calls;
}

}  // namespace quellor::test
