#pragma once

#include <string>
#include <vector>

namespace quellor {

// Makes the calling thread, the window thread, a single-threaded OLE
// apartment (OleInitialize): ActiveX controls such as the web browser
// control, drag and drop and the clipboard's OLE side need one. False when
// OLE refused (the thread already has a multithreaded apartment).
bool InitializeOleOnThisThreadNative();

// The process's command line split as the C run-time does
// (CommandLineToArgvW), each argument in UTF-8.
std::vector<std::string> CommandLineUtf8Native();

}  // namespace quellor
