#pragma once

#include "detect/Variant.h"
#include "detect/windows/Win32.h"

#include <oleauto.h>

namespace quellor {

// Takes one property value as WMI delivers it into the portable form that the
// query runner converts (ConvertVariant): the type code unchanged, integers
// of every width as their bits, text converted from UTF-16 to the ANSI code
// page up to its first zero character (a null BSTR is empty text). Values of
// types that the report never reads (arrays, references, dates, objects)
// keep only their type code.
Variant FromComVariant(const VARIANT& value);

}  // namespace quellor
