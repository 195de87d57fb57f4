#include "DropTargetNative.h"

#include <ole2.h>
#include <windows.h>

#include <atomic>

namespace quellor {

namespace {

bool OffersText(IDataObject* data) {
  FORMATETC format{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  return data != nullptr && data->QueryGetData(&format) == S_OK;
}

std::wstring TextOf(IDataObject* data) {
  FORMATETC format{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (data == nullptr || data->GetData(&format, &medium) != S_OK) return {};
  std::wstring text;
  if (const auto* units = static_cast<const wchar_t*>(GlobalLock(medium.hGlobal))) {
    // The text ends at its terminator or with the memory, whichever comes first.
    const SIZE_T most = GlobalSize(medium.hGlobal) / sizeof(wchar_t);
    SIZE_T length = 0;
    while (length < most && units[length] != L'\0') ++length;
    text.assign(units, length);
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return text;
}

// A copy of the text, never a move: the program it comes from keeps its own.
class CTextDropTarget final : public IDropTarget {
 public:
  CTextDropTarget(HWND window, ITextDropEventsNative& events) : m_window(window), m_events(events) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
      *object = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    m_text = OffersText(data);
    *effect = m_text ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = m_text ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    m_text = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    *effect = DROPEFFECT_NONE;
    m_text = false;
    if (!OffersText(data)) return S_OK;
    POINT client{point.x, point.y};
    ScreenToClient(m_window, &client);
    if (m_events.TextDropped(client.x, client.y, TextOf(data))) *effect = DROPEFFECT_COPY;
    return S_OK;
  }

 private:
  HWND m_window;
  ITextDropEventsNative& m_events;
  std::atomic<ULONG> m_references{1};
  bool m_text = false;
};

}  // namespace

CTextDropTargetNative::CTextDropTargetNative(void* window, ITextDropEventsNative& events) : m_window(window) {
  auto* target = new CTextDropTarget(static_cast<HWND>(window), events);
  if (RegisterDragDrop(static_cast<HWND>(window), target) == S_OK) {
    m_target = target;
  } else {
    target->Release();
  }
}

CTextDropTargetNative::~CTextDropTargetNative() {
  if (m_target == nullptr) return;
  RevokeDragDrop(static_cast<HWND>(m_window));
  static_cast<IDropTarget*>(m_target)->Release();
}

}  // namespace quellor
