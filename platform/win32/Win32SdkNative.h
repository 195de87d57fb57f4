#pragma once

// The Windows SDK as the native files of this folder include it: without
// the min and max macros and without the rarely used parts. Only files whose
// names end in Native include it (tools/check_windows_headers.py).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
