#pragma once

#include "detect/QueryService.h"

#include <memory>
#include <string>
#include <vector>

namespace quellor {

// The WMI namespace of the hardware classes.
inline constexpr wchar_t kHardwareNamespace[] = L"ROOT\\CIMV2";

// Sets COM up on the calling thread as a multithreaded apartment, sets the
// process's COM security, creates the WMI locator, connects to `nameSpace`
// and sets the proxy security of the connection, in this order. The first
// step that fails ends the attempt: what was made is released, COM is
// uninitialised, a line naming the call and its code goes to `notes` (when
// set) and the result is null.
//
// The service answers WQL texts through IWbemServices::ExecQuery (forward
// only, returning immediately). Destroying it releases the services handle,
// then the locator, then uninitialises COM, on the thread that made it; the
// enumerators and objects it handed out must be gone by then.
std::unique_ptr<IQueryService> ConnectWmi(const wchar_t* nameSpace = kHardwareNamespace,
                                          std::vector<std::string>* notes = nullptr);

}  // namespace quellor
