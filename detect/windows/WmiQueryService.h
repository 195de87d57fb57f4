#pragma once

#include "detect/QueryService.h"
#include "detect/windows/WmiNative.h"
#include "native/CodePageNative.h"

#include <memory>
#include <string>
#include <vector>

namespace quellor {

// The query service of a detection run on WMI (ConnectWmiNative): its text
// values are in the ANSI code page, and their summary form is UTF-8 from
// `codePage` (the system's ANSI code page unless a test names another).
// When the connection fails, a line "detection: <call> failed (<code>)"
// goes to `notes` (when set) and the result is null.
std::unique_ptr<IQueryService> ConnectWmi(const wchar_t* nameSpace = kHardwareNamespace,
                                          std::vector<std::string>* notes = nullptr, unsigned codePage = kAnsiCodePage);

// "SELECT <p1>, <p2> FROM <class>": the properties joined with ", ".
std::string BuildWmiQueryText(std::string_view className, const std::vector<std::string>& properties);

// The portable form of a value that WMI delivered.
Variant VariantFromWmi(const WmiValue& value);

}  // namespace quellor
