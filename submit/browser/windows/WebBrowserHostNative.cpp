#include "submit/browser/windows/WebBrowserHostNative.h"

#include "native/CodePageNative.h"

#include <exdisp.h>
#include <exdispid.h>
#include <mshtmdid.h>
#include <ole2.h>
#include <windows.h>

#include <string>
#include <utility>

namespace quellor {

namespace {

constexpr wchar_t kHostClassName[] = L"QuellorWebBrowserHost";
// CLSID_HTMLDocument, which mingw-w64's uuid library lacks.
constexpr CLSID kHtmlDocumentClass = {0x25336920, 0x03F9, 0x11CF, {0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13}};

// The event's arguments come last to first in DISPPARAMS.
const VARIANT* Argument(const DISPPARAMS* parameters, UINT index) {
  if (parameters == nullptr || index >= parameters->cArgs) return nullptr;
  return &parameters->rgvarg[parameters->cArgs - 1 - index];
}

// A string argument, given by value or by reference; absent counts as
// empty.
std::string StringArgument(const DISPPARAMS* parameters, UINT index) {
  const VARIANT* value = Argument(parameters, index);
  while (value != nullptr && V_VT(value) == (VT_BYREF | VT_VARIANT)) value = V_VARIANTREF(value);
  if (value == nullptr) return {};
  BSTR text = nullptr;
  if (V_VT(value) == VT_BSTR) text = V_BSTR(value);
  if (V_VT(value) == (VT_BYREF | VT_BSTR) && V_BSTRREF(value) != nullptr) text = *V_BSTRREF(value);
  return text != nullptr ? ThreadAnsiFromWide(std::wstring_view(text, SysStringLen(text))) : std::string();
}

bool BoolArgument(const DISPPARAMS* parameters, UINT index) {
  const VARIANT* value = Argument(parameters, index);
  if (value == nullptr) return false;
  if (V_VT(value) == VT_BOOL) return V_BOOL(value) != VARIANT_FALSE;
  if (V_VT(value) == (VT_BYREF | VT_BOOL) && V_BOOLREF(value) != nullptr) return *V_BOOLREF(value) != VARIANT_FALSE;
  return false;
}

long LongArgument(const DISPPARAMS* parameters, UINT index) {
  const VARIANT* value = Argument(parameters, index);
  while (value != nullptr && V_VT(value) == (VT_BYREF | VT_VARIANT)) value = V_VARIANTREF(value);
  if (value == nullptr) return 0;
  if (V_VT(value) == VT_I4) return V_I4(value);
  if (V_VT(value) == (VT_BYREF | VT_I4) && V_I4REF(value) != nullptr) return *V_I4REF(value);
  return 0;
}

void SetCancel(const DISPPARAMS* parameters, UINT index) {
  const VARIANT* value = Argument(parameters, index);
  if (value != nullptr && V_VT(value) == (VT_BYREF | VT_BOOL) && V_BOOLREF(value) != nullptr) {
    *V_BOOLREF(value) = VARIANT_TRUE;
  }
}

bool SameObject(IUnknown* first, IUnknown* second) {
  if (first == nullptr || second == nullptr) return false;
  IUnknown* a = nullptr;
  IUnknown* b = nullptr;
  first->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
  second->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
  const bool same = a != nullptr && a == b;
  if (a != nullptr) a->Release();
  if (b != nullptr) b->Release();
  return same;
}

// IDispatch with nothing to describe; the control only invokes by id.
template <class TInterface>
class CDispatchBase : public TInterface {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
};

}  // namespace

// The container's side: one object is client site, in-place site and
// frame, and answers the ambient properties. The control asks the site's
// IDispatch for ambient properties only, so the events have their own
// sink object (Sink).
class CSiteNative final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame, public IDispatch {
 public:
  explicit CSiteNative(HWND host) : m_host(host) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
      *object = static_cast<IOleClientSite*>(this);
    } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
      *object = static_cast<IOleInPlaceSite*>(this);
    } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
      *object = static_cast<IOleInPlaceFrame*>(this);
    } else if (iid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
    if (container != nullptr) *container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (shared by the in-place site and the frame)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = m_host;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                             LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    if (frame != nullptr) {
      *frame = this;
      AddRef();
    }
    if (document != nullptr) *document = nullptr;
    if (position != nullptr) GetClientRect(m_host, position);
    if (clip != nullptr) GetClientRect(m_host, clip);
    if (info != nullptr) {
      info->fMDIApp = FALSE;
      info->hwndFrame = m_host;
      info->haccel = nullptr;
      info->cAccelEntries = 0;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow, IOleInPlaceFrame: no menus, tools or status bar.
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

  // IDispatch: the ambient properties. Only the download control is ours:
  // silent, no ActiveX controls, no Java, and no images, which nobody
  // sees. Scripts run, since a page may send the browser on by script.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count != nullptr) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                   UINT*) override {
    if (id != DISPID_AMBIENT_DLCONTROL || result == nullptr) return DISP_E_MEMBERNOTFOUND;
    VariantInit(result);
    V_VT(result) = VT_I4;
    V_I4(result) = DLCTL_SILENT | DLCTL_NO_JAVA | DLCTL_NO_DLACTIVEXCTLS | DLCTL_NO_RUNACTIVEXCTLS;
    return S_OK;
  }

 private:
  ~CSiteNative() = default;

  LONG m_references = 1;
  HWND m_host;
};

// DWebBrowserEvents2 of the control.
class CSinkNative final : public CDispatchBase<IDispatch> {
 public:
  CSinkNative(WebBrowserEventsNative events, IUnknown* browser) : m_events(std::move(events)), m_browser(browser) {}

  // The browser goes first; events after it are dropped.
  void Detach() {
    m_browser = nullptr;
    m_events = {};
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID_DWebBrowserEvents2) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    // A handler may destroy the host, and with it the sink's events.
    const WebBrowserEventsNative events = m_events;
    switch (id) {
      case DISPID_BEFORENAVIGATE2: {
        // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
        const std::string url = StringArgument(parameters, 1);
        if (IsMainFrame(parameters)) {
          m_failed = false;
          m_mainFrameUrl = url;
        }
        if (events.beforeNavigate) events.beforeNavigate(url);
        break;
      }
      case DISPID_NAVIGATECOMPLETE2: {
        // (pDisp, URL). The main frame arrived where its last navigation
        // said, or an HTTP redirect took it elsewhere without a
        // BeforeNavigate2 (the control's versions differ there): then
        // that is where the browser was sent on.
        if (!IsMainFrame(parameters)) break;
        const std::string url = StringArgument(parameters, 1);
        if (url == m_mainFrameUrl) break;
        m_mainFrameUrl = url;
        if (events.beforeNavigate) events.beforeNavigate(url);
        break;
      }
      case DISPID_NEWWINDOW3: {
        // (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl): the page
        // wanted a window; the request is refused, its URL reported.
        SetCancel(parameters, 1);
        if (events.beforeNavigate) events.beforeNavigate(StringArgument(parameters, 4));
        break;
      }
      case DISPID_FILEDOWNLOAD:
        // (ActiveDocument, Cancel): a file rather than a page to show.
        // Controls before Internet Explorer 7 give only Cancel, and only
        // for files.
        if (parameters != nullptr && parameters->cArgs == 1) {
          SetCancel(parameters, 0);
        } else if (!BoolArgument(parameters, 0)) {
          SetCancel(parameters, 1);
        }
        break;
      case DISPID_NAVIGATEERROR: {
        // (pDisp, URL, Frame, StatusCode, Cancel). An HTTP status is an
        // answer; anything else (WinINet's and URL monikers' errors) is
        // none.
        if (!IsMainFrame(parameters)) break;
        const long status = LongArgument(parameters, 3);
        const bool answered = status >= 100 && status <= 999;
        const std::string url = StringArgument(parameters, 1);
        m_failed = true;
        if (!answered && events.navigateError) events.navigateError(url);
        if (events.loadEnded) events.loadEnded(true);
        m_errorReported = true;
        break;
      }
      case DISPID_DOCUMENTCOMPLETE:
        // (pDisp, URL). After a reported failure the control may still
        // complete its own error page: that load has ended already.
        if (!IsMainFrame(parameters)) break;
        if (m_errorReported) {
          m_errorReported = false;
          break;
        }
        if (events.loadEnded) events.loadEnded(m_failed);
        break;
      default: return DISP_E_MEMBERNOTFOUND;
    }
    return S_OK;
  }

 private:
  ~CSinkNative() = default;

  bool IsMainFrame(const DISPPARAMS* parameters) const {
    const VARIANT* frame = Argument(parameters, 0);
    if (frame == nullptr) return false;
    IUnknown* object = nullptr;
    if (V_VT(frame) == VT_DISPATCH) object = V_DISPATCH(frame);
    if (V_VT(frame) == VT_UNKNOWN) object = V_UNKNOWN(frame);
    return SameObject(object, m_browser);
  }

  LONG m_references = 1;
  WebBrowserEventsNative m_events;
  IUnknown* m_browser;  // not held: the host holds it longer than the sink's use
  bool m_failed = false;
  bool m_errorReported = false;
  // Where the main frame was last reported going.
  std::string m_mainFrameUrl;
};

struct CWebBrowserHostNative::Parts {
  HWND host = nullptr;
  CSiteNative* site = nullptr;
  IOleObject* object = nullptr;
  IWebBrowser2* browser = nullptr;
  CSinkNative* sink = nullptr;
  IConnectionPoint* events = nullptr;
  DWORD cookie = 0;

  ~Parts() {
    if (sink != nullptr) sink->Detach();
    if (events != nullptr) {
      if (cookie != 0) events->Unadvise(cookie);
      events->Release();
    }
    if (browser != nullptr) {
      browser->Stop();
      browser->Release();
    }
    if (object != nullptr) {
      object->Close(OLECLOSE_NOSAVE);
      object->SetClientSite(nullptr);
      object->Release();
    }
    if (sink != nullptr) sink->Release();
    if (site != nullptr) site->Release();
    if (host != nullptr) DestroyWindow(host);
  }
};

namespace {

HWND CreateHostWindow() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kHostClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  if (!registered) return nullptr;
  // A pop-up that is never shown: the control needs a real window to be
  // in-place active in, and nobody sees the page.
  return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kHostClassName, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                         320, 240, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

CWebBrowserHostNative::CWebBrowserHostNative(std::unique_ptr<Parts> parts) : m_parts(std::move(parts)) {}

CWebBrowserHostNative::~CWebBrowserHostNative() = default;

std::unique_ptr<CWebBrowserHostNative> CWebBrowserHostNative::Create(WebBrowserEventsNative events) {
  auto parts = std::make_unique<Parts>();
  parts->host = CreateHostWindow();
  if (parts->host == nullptr) return nullptr;
  parts->site = new CSiteNative(parts->host);
  if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              reinterpret_cast<void**>(&parts->object)))) {
    return nullptr;
  }
  if (FAILED(parts->object->SetClientSite(parts->site))) return nullptr;
  RECT position{};
  GetClientRect(parts->host, &position);
  if (FAILED(parts->object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, parts->site, 0, parts->host, &position))) {
    return nullptr;
  }
  if (FAILED(parts->object->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&parts->browser)))) {
    return nullptr;
  }
  parts->sink = new CSinkNative(std::move(events), parts->browser);
  IConnectionPointContainer* points = nullptr;
  if (SUCCEEDED(parts->browser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)))) {
    points->FindConnectionPoint(DIID_DWebBrowserEvents2, &parts->events);
    points->Release();
  }
  if (parts->events == nullptr || FAILED(parts->events->Advise(parts->sink, &parts->cookie))) return nullptr;
  parts->browser->put_Silent(VARIANT_TRUE);
  parts->browser->put_RegisterAsBrowser(VARIANT_FALSE);
  parts->browser->put_RegisterAsDropTarget(VARIANT_FALSE);
  return std::unique_ptr<CWebBrowserHostNative>(new CWebBrowserHostNative(std::move(parts)));
}

void CWebBrowserHostNative::Navigate(const std::string& url) {
  const std::wstring wide = WideFromThreadAnsi(url);
  BSTR target = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (target == nullptr) return;
  // Flags, target frame, post data and headers all absent: a GET in the
  // control's own frame.
  VARIANT none;
  VariantInit(&none);
  m_parts->browser->Navigate(target, &none, &none, &none, &none);
  SysFreeString(target);
}

bool WebBrowserHasHtmlEngineNative() {
  // The control shows pages through an HTML document object; where there
  // is none (Wine without Gecko answers CLASS_E_CLASSNOTAVAILABLE, or its
  // mshtml is switched off) the control fails every page it loads.
  IUnknown* document = nullptr;
  if (FAILED(CoCreateInstance(kHtmlDocumentClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                              reinterpret_cast<void**>(&document))) ||
      document == nullptr) {
    return false;
  }
  document->Release();
  return true;
}

}  // namespace quellor
