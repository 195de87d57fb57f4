#pragma once

#include <string>

namespace quellor {

// What a window hears of text dropped on it: the point in its client area
// (device pixels) and the text. True when it took it.
class ITextDropEventsNative {
 public:
  virtual bool TextDropped(int x, int y, const std::wstring& text) = 0;

 protected:
  ~ITextDropEventsNative() = default;
};

// Makes `window` (an HWND) an OLE drop target for text (CF_UNICODETEXT)
// dragged from any program, for as long as the object lives. The window
// thread must be an OLE apartment (OleInitialize); where registration
// fails, nothing is dropped.
class CTextDropTargetNative {
 public:
  CTextDropTargetNative(void* window, ITextDropEventsNative& events);
  ~CTextDropTargetNative();
  CTextDropTargetNative(const CTextDropTargetNative&) = delete;
  CTextDropTargetNative& operator=(const CTextDropTargetNative&) = delete;

 private:
  void* m_window;
  void* m_target = nullptr;  // the IDropTarget, registered
};

}  // namespace quellor
