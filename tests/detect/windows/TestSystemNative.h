#pragma once

// What the plain Windows tests ask of the system directly: test registry
// values, COM and OLE on the calling thread, the processor count, stand-in
// drives. Only TestSystemNative.cpp sees the Windows SDK.
#include "detect/windows/DiskProbeNative.h"

#include <cstdint>
#include <string>

namespace quellor::test {

// A key below HKEY_CURRENT_USER that a test writes; the setters store their
// value in the key `path` (created on the way) and return whether they did.
bool CreateTestKey(const char* path);
void DeleteTestKey(const char* path);
// The bytes and a terminating zero, as REG_SZ, the way setup programs do.
bool SetTestText(const char* path, const char* name, const std::string& text);
// REG_SZ with no bytes at all.
bool SetTestEmptyValue(const char* path, const char* name);
bool SetTestNumber(const char* path, const char* name, std::uint32_t number);
bool SetTestQword(const char* path, const char* name, std::uint64_t number);

// CoInitializeEx(COINIT_APARTMENTTHREADED) on this thread; true on S_OK.
bool EnterSingleThreadedApartment();
// OleInitialize on this thread, as a window thread hosting a browser
// control does; true on S_OK.
bool InitializeOle();
void UninitializeOle();
void UninitializeCom();
// COM is free on this thread when it can become a single-threaded
// apartment without complaint (S_OK, not S_FALSE or RPC_E_CHANGED_MODE).
bool ComIsUninitialized();

// GetActiveProcessorCount over all processor groups.
std::uint32_t ActiveProcessorCount();

// Drive 0 missing, drive 1 answering with the serial "1234567890".
const DriveCalls& DriveOneWithSerial();

}  // namespace quellor::test
