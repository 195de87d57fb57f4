#pragma once

namespace quellor {

// Windows' dots per inch (96 is 100 %). The calls that give them per
// monitor came with Windows 8.1 and 10, so they are looked up at run time;
// older systems answer with the screen's one DPI.

// The DPI of the monitor a window (an HWND) is on.
int WindowDpiNative(void* window);

// The DPI of the primary monitor, where a window opens before it has one.
int PrimaryMonitorDpiNative();

}  // namespace quellor
