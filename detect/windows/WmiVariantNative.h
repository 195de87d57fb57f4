#pragma once

#include <windows.h>
#include "detect/windows/WmiNative.h"

#include <oleauto.h>

namespace quellor {

// One property value as WMI delivers it, in the plain form of WmiValue.
WmiValue FromComVariant(const VARIANT& value);

}  // namespace quellor
