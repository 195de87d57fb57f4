#include "detect/windows/DiskProbeNative.h"

#include "detect/windows/ProbeCallsNative.h"

#include <winioctl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quellor {

std::optional<std::string> ProbeFirstDriveSerial(const DriveCalls* replacedCalls) {
  const DriveCalls calls = replacedCalls != nullptr ? *replacedCalls : DriveCalls{};
  std::vector<unsigned char> answer(kStorageAnswerSize);
  bool answered = false;
  for (int drive = 0; drive < 16 && !answered; ++drive) {
    char path[256];
    std::snprintf(path, sizeof path, "\\\\.\\PhysicalDrive%d", drive);
    const HANDLE device =
        calls.CreateFile(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) continue;

    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    std::fill(answer.begin(), answer.end(), 0);
    DWORD returned = 0;
    answered = calls.DeviceIoControl(device, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, answer.data(),
                                     kStorageAnswerSize, &returned, nullptr) != 0;
    calls.CloseHandle(device);
  }
  if (!answered) return std::nullopt;

  STORAGE_DEVICE_DESCRIPTOR descriptor;
  std::memcpy(&descriptor, answer.data(), sizeof descriptor);
  const DWORD offset = descriptor.SerialNumberOffset;
  // An offset past the buffer is a driver's fault; it must not lead outside it.
  if (offset == 0 || offset >= kStorageAnswerSize) return std::string();
  const char* text = reinterpret_cast<const char*>(answer.data()) + offset;
  const size_t room = std::min<size_t>(kStorageAnswerSize - offset, 1023);
  return std::string(text, strnlen(text, room));
}

}  // namespace quellor
