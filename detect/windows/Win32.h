#pragma once

// The Windows system headers of the detection, always included through this
// file. The portable query header declares S_OK and E_FAIL as constants; it
// must come first, because the system headers then make both names macros.
// The macros stand for the same values, so code on either side keeps working.
#include "detect/QueryService.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
