/*
 * Answers screen readers and other Active Accessibility clients for one window, through two
 * hand-written COM objects, one for the client area and one for the caret. A WM_GETOBJECT message
 * hands a client one of them; the client's calls then look up the item they name in the
 * framework's source and turn its fields into BSTRs, VARIANTs and HRESULTs. Items are described
 * afresh for each call and not cached, while an enumeration walks a snapshot of child ids. The two
 * objects share the source pointer, which must be cleared before the source goes, since clients
 * may keep their references longer than the window lives.
 */
#include "AccessibleObjectNative.h"

#include "Utf16Native.h"

#include <oleacc.h>
#include <windows.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace quellor {

namespace {

// The header repeats these numbers so that it can do without the SDK; a value that differs from
// the SDK's stops the build here instead of telling clients a wrong role. A constant added to the
// header needs its check added here.
static_assert(kWindowsRoleCaret == ROLE_SYSTEM_CARET && kWindowsRoleAlert == ROLE_SYSTEM_ALERT &&
              kWindowsRoleClient == ROLE_SYSTEM_CLIENT && kWindowsRoleDialog == ROLE_SYSTEM_DIALOG &&
              kWindowsRoleLink == ROLE_SYSTEM_LINK && kWindowsRoleStaticText == ROLE_SYSTEM_STATICTEXT &&
              kWindowsRoleText == ROLE_SYSTEM_TEXT && kWindowsRolePushButton == ROLE_SYSTEM_PUSHBUTTON &&
              kWindowsRoleAnimation == ROLE_SYSTEM_ANIMATION);
static_assert(kWindowsStateUnavailable == STATE_SYSTEM_UNAVAILABLE && kWindowsStateFocused == STATE_SYSTEM_FOCUSED &&
              kWindowsStateReadOnly == STATE_SYSTEM_READONLY && kWindowsStateAnimated == STATE_SYSTEM_ANIMATED &&
              kWindowsStateInvisible == STATE_SYSTEM_INVISIBLE && kWindowsStateFocusable == STATE_SYSTEM_FOCUSABLE &&
              kWindowsStateLinked == STATE_SYSTEM_LINKED);
static_assert(kWindowsEventAlert == EVENT_SYSTEM_ALERT && kWindowsEventShow == EVENT_OBJECT_SHOW &&
              kWindowsEventHide == EVENT_OBJECT_HIDE && kWindowsEventReorder == EVENT_OBJECT_REORDER &&
              kWindowsEventFocus == EVENT_OBJECT_FOCUS && kWindowsEventStateChange == EVENT_OBJECT_STATECHANGE &&
              kWindowsEventLocationChange == EVENT_OBJECT_LOCATIONCHANGE &&
              kWindowsEventNameChange == EVENT_OBJECT_NAMECHANGE &&
              kWindowsEventDescriptionChange == EVENT_OBJECT_DESCRIPTIONCHANGE &&
              kWindowsEventValueChange == EVENT_OBJECT_VALUECHANGE &&
              kWindowsEventTextSelectionChanged == EVENT_OBJECT_TEXTSELECTIONCHANGED);
// The object ids are negative LONGs in the SDK, -4 and -8, which is why Handle brings lParam to a
// LONG before it compares.
static_assert(kWindowsObjectClient == OBJID_CLIENT && kWindowsObjectCaret == OBJID_CARET &&
              kWindowsChildSelf == CHILDID_SELF);

// A child as clients name it: VT_I4, or nothing for the object itself.
bool ChildOf(const VARIANT& variant, long* child) {
  if (variant.vt == VT_EMPTY) {
    *child = CHILDID_SELF;
    return true;
  }
  // Any other type, such as an IDispatch pointer, is refused; Find turns that into E_INVALIDARG.
  if (variant.vt != VT_I4) return false;
  *child = variant.lVal;
  return true;
}

// Writes a VT_I4, for child ids and also for the role and state numbers. Whatever the VARIANT held
// is overwritten without being freed, so callers run VariantInit on it first.
void SetChild(VARIANT* variant, long child) {
  variant->vt = VT_I4;
  variant->lVal = child;
}

// A text property: S_FALSE and no string when there is none.
HRESULT TextResult(const std::string& utf8, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // S_FALSE is a success code, so a client that tests with SUCCEEDED must still expect a null
  // string.
  if (utf8.empty()) return S_FALSE;
  // The length goes along with the characters, so the BSTR does not depend on a terminating NUL in
  // the source text. The caller owns the string and frees it.
  const std::wstring wide = WideFromUtf8(utf8);
  *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// A snapshot of the child ids and a position in it, as IEnumVARIANT walks
// them.
struct ChildCursor {
  // Ids and not items: a control may go while a client still walks the list, and its id then fails
  // in Find.
  std::vector<long> ids;
  std::size_t position = 0;

  // Copies up to `count` ids out and moves on. With three ids and position 2, Next(2) writes one
  // VARIANT, sets *fetched to 1 and returns S_FALSE; the next call writes none and sets 0.
  HRESULT Next(ULONG count, VARIANT* out, ULONG* fetched) {
    // A caller may leave `fetched` out when it asks for a single child, because the result code
    // alone then tells whether it got one.
    if (out == nullptr || (count > 1 && fetched == nullptr)) return E_INVALIDARG;
    ULONG done = 0;
    for (; done < count && position < ids.size(); ++done) {
      VariantInit(&out[done]);
      SetChild(&out[done], ids[position++]);
    }
    if (fetched != nullptr) *fetched = done;
    return done == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) {
    // The step is cut to what is left, so position never passes the end and this subtraction
    // cannot wrap. With three ids at position 1, Skip(5) moves to 3 and returns S_FALSE.
    const std::size_t left = ids.size() - position;
    position += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
};

// An enumerator's clone: the same children from the same position on.
class CChildEnumNative final : public IEnumVARIANT {
 public:
  explicit CChildEnumNative(ChildCursor cursor) : m_cursor(std::move(cursor)) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = iid == IID_IUnknown || iid == IID_IEnumVARIANT ? static_cast<IEnumVARIANT*>(this) : nullptr;
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP Next(ULONG count, VARIANT* out, ULONG* fetched) override { return m_cursor.Next(count, out, fetched); }
  STDMETHODIMP Skip(ULONG count) override { return m_cursor.Skip(count); }
  STDMETHODIMP Reset() override {
    // Goes back to the start of the copied list. No source is asked, so a clone keeps working,
    // with the same ids, after the window's objects have lost theirs.
    m_cursor.position = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumVARIANT** out) override {
    if (out == nullptr) return E_POINTER;
    *out = new (std::nothrow) CChildEnumNative(m_cursor);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // Private, so that the object can be ended through Release alone and not by a delete or as a
  // local variable.
  ~CChildEnumNative() = default;

  // The first reference belongs to whoever created the object; Clone therefore hands the new one
  // out without an AddRef.
  LONG m_references = 1;
  ChildCursor m_cursor;
};

// One of a window's objects: its client area (the window and its controls
// as simple elements) or its caret, which has no children.
class CWindowAccessibleNative final : public IAccessible, public IEnumVARIANT, public IOleWindow {
 public:
  CWindowAccessibleNative(HWND window, bool caret) : m_window(window), m_caret(caret) {}

  // The source is borrowed, not owned. While it is null, the methods that need it answer
  // RPC_E_DISCONNECTED.
  void SetSource(IAccessibleSourceNative* source) { m_source = source; }

  // IUnknown. The enumerator of the children and the window are the
  // object's own, as Windows' standard objects have them.
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Each of the three bases brings its own IUnknown at its own address. COM tells objects apart
    // by their IUnknown pointer, so a request for it must give the same one each time: the
    // IAccessible base's.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
    } else if (iid == IID_IEnumVARIANT && !m_caret) {
      *out = static_cast<IEnumVARIANT*>(this);
    } else if (iid == IID_IOleWindow) {
      *out = static_cast<IOleWindow*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: clients call IAccessible through its table; no type
  // information is offered.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible.
  STDMETHODIMP get_accParent(IDispatch** parent) override {
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    if (m_source == nullptr) return RPC_E_DISCONNECTED;
    // The parent is the standard object that Windows supplies for the window itself, so a client
    // can climb from here to the title bar and the rest of the desktop.
    return AccessibleObjectFromWindow(m_window, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                      reinterpret_cast<void**>(parent));
  }
  STDMETHODIMP get_accChildCount(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    if (m_source == nullptr) return RPC_E_DISCONNECTED;
    if (!m_caret) *count = static_cast<LONG>(m_source->Children().size());
    return S_OK;
  }
  // The controls are simple elements, with no object of their own.
  STDMETHODIMP get_accChild(VARIANT child, IDispatch** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    AccessibleItemNative item;
    long id = 0;
    const HRESULT found = Find(child, &item, &id);
    if (FAILED(found)) return found;
    // S_FALSE with a null pointer tells the client that the child exists but is a simple element:
    // it goes on asking this object, with the child's id. An id that names no control has already
    // failed in Find.
    return id == CHILDID_SELF ? E_INVALIDARG : S_FALSE;
  }
  STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
    return Text(child, name, [](const AccessibleItemNative& item) { return item.name; });
  }
  STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    AccessibleItemNative item;
    const HRESULT found = Find(child, &item);
    if (FAILED(found)) return found;
    // Text() is not used here, because it would report an empty string as no value. An empty text
    // field has hasValue set and gives an empty BSTR with S_OK; a button without a value ends
    // here.
    if (!item.hasValue) return DISP_E_MEMBERNOTFOUND;
    const std::wstring wide = WideFromUtf8(item.value);
    *value = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *value != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP get_accDescription(VARIANT child, BSTR* description) override {
    return Text(child, description, [](const AccessibleItemNative& item) { return item.description; });
  }
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
    return Number(child, role, [](const AccessibleItemNative& item) { return item.role; });
  }
  STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override {
    return Number(child, state, [](const AccessibleItemNative& item) { return item.state; });
  }
  STDMETHODIMP get_accHelp(VARIANT, BSTR* help) override {
    if (help != nullptr) *help = nullptr;
    return m_source != nullptr ? S_FALSE : RPC_E_DISCONNECTED;
  }
  STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
    if (file != nullptr) *file = nullptr;
    if (topic != nullptr) *topic = 0;
    return m_source != nullptr ? S_FALSE : RPC_E_DISCONNECTED;
  }
  STDMETHODIMP get_accKeyboardShortcut(VARIANT, BSTR* shortcut) override {
    if (shortcut != nullptr) *shortcut = nullptr;
    return m_source != nullptr ? S_FALSE : RPC_E_DISCONNECTED;
  }
  STDMETHODIMP get_accFocus(VARIANT* focus) override {
    if (focus == nullptr) return E_POINTER;
    VariantInit(focus);
    if (m_source == nullptr) return RPC_E_DISCONNECTED;
    if (m_caret) return S_FALSE;
    const long child = m_source->FocusedChild();
    // -1 means that the focus is outside this window, so the VARIANT stays empty. 0 is a real
    // answer, the window itself, and goes out as CHILDID_SELF.
    if (child < 0) return S_FALSE;
    SetChild(focus, child);
    return S_OK;
  }
  // Nothing is selected in the sense of a list's items; a field's selected
  // text is its caret's business.
  STDMETHODIMP get_accSelection(VARIANT* selection) override {
    if (selection == nullptr) return E_POINTER;
    VariantInit(selection);
    return m_source != nullptr ? S_FALSE : RPC_E_DISCONNECTED;
  }
  STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* action) override {
    return Text(child, action, [](const AccessibleItemNative& item) { return item.defaultAction; });
  }
  STDMETHODIMP accSelect(LONG flags, VARIANT child) override {
    long id = 0;
    AccessibleItemNative item;
    const HRESULT found = Find(child, &item, &id);
    if (FAILED(found)) return found;
    // Taking the focus is the one selection flag acted on; others that come along with it are
    // ignored, and without it the request is refused.
    if ((flags & SELFLAG_TAKEFOCUS) == 0 || m_caret) return DISP_E_MEMBERNOTFOUND;
    // The control is chosen before the window takes the keyboard, so the source already knows it
    // when WM_SETFOCUS arrives.
    if (!m_source->Focus(id)) return E_FAIL;
    // The window takes the keyboard when it has not got it, as a click on
    // it would give it.
    if (GetForegroundWindow() != m_window) {
      SetForegroundWindow(m_window);
    } else if (GetFocus() != m_window) {
      SetFocus(m_window);
    }
    return S_OK;
  }
  STDMETHODIMP accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
    *left = *top = *width = *height = 0;
    AccessibleItemNative item;
    const HRESULT found = Find(child, &item);
    if (FAILED(found)) return found;
    // Items are placed relative to the client area while clients expect screen pixels: with the
    // client area at (100, 200), an item at (10, 20) is reported at (110, 220).
    const POINT origin = Origin();
    *left = origin.x + item.left;
    *top = origin.y + item.top;
    *width = item.width;
    *height = item.height;
    return S_OK;
  }
  STDMETHODIMP accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (end == nullptr) return E_POINTER;
    VariantInit(end);
    long from = 0;
    AccessibleItemNative item;
    const HRESULT found = Find(start, &item, &from);
    if (FAILED(found)) return found;
    // The caret gets an empty list, so each supported direction ends in S_FALSE for it. Find has
    // made sure that m_source is set.
    const std::vector<long> ids = m_caret ? std::vector<long>() : m_source->Children();
    // Child ids are positive, so the window's own id 0 is not found and `at` is then the end.
    const auto at = std::find(ids.begin(), ids.end(), from);
    long to = 0;
    switch (direction) {
      case NAVDIR_FIRSTCHILD:
      case NAVDIR_LASTCHILD:
        // Controls have no children of their own, so first and last child make sense from the
        // window alone.
        if (from != CHILDID_SELF) return E_INVALIDARG;
        if (ids.empty()) return S_FALSE;
        to = direction == NAVDIR_FIRSTCHILD ? ids.front() : ids.back();
        break;
      // The window's siblings are the window object's business.
      case NAVDIR_NEXT:
        // The end is tested before at + 1 is formed, which would be invalid there. With ids 4, 7,
        // 9, next from 7 gives 9 and next from 9 gives S_FALSE.
        if (from == CHILDID_SELF || at == ids.end() || at + 1 == ids.end()) return S_FALSE;
        to = *(at + 1);
        break;
      case NAVDIR_PREVIOUS:
        if (from == CHILDID_SELF || at == ids.begin() || at == ids.end()) return S_FALSE;
        to = *(at - 1);
        break;
      default: return DISP_E_MEMBERNOTFOUND;
    }
    SetChild(end, to);
    return S_OK;
  }
  STDMETHODIMP accHitTest(LONG x, LONG y, VARIANT* child) override {
    if (child == nullptr) return E_POINTER;
    VariantInit(child);
    if (m_source == nullptr) return RPC_E_DISCONNECTED;
    AccessibleItemNative self;
    if (m_caret) {
      self = m_source->DescribeCaret();
    } else if (!m_source->Describe(CHILDID_SELF, self)) {
      return S_FALSE;
    }
    const POINT origin = Origin();
    // Relative to the object's own corner, for the bounds test that follows. The right and bottom
    // edges are outside: at width 300, 299 hits and 300 misses.
    const int clientX = x - origin.x - self.left;
    const int clientY = y - origin.y - self.top;
    if (clientX < 0 || clientY < 0 || clientX >= self.width || clientY >= self.height) return S_FALSE;
    // ChildAt takes client coordinates, so the object's own offset is not subtracted here. Its 0
    // for no control equals CHILDID_SELF, so a point between controls hits the window.
    SetChild(child, m_caret ? CHILDID_SELF : m_source->ChildAt(x - origin.x, y - origin.y));
    return S_OK;
  }
  STDMETHODIMP accDoDefaultAction(VARIANT child) override {
    long id = 0;
    AccessibleItemNative item;
    const HRESULT found = Find(child, &item, &id);
    if (FAILED(found)) return found;
    if (item.defaultAction.empty() || m_caret) return DISP_E_MEMBERNOTFOUND;
    return m_source->DoDefaultAction(id) ? S_OK : E_FAIL;
  }
  STDMETHODIMP put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  // A field's text set as a paste would set it: refused whole where the
  // field refuses the text, and by a read-only field.
  STDMETHODIMP put_accValue(VARIANT child, BSTR value) override {
    long id = 0;
    AccessibleItemNative item;
    const HRESULT found = Find(child, &item, &id);
    if (FAILED(found)) return found;
    if (m_caret) return DISP_E_MEMBERNOTFOUND;
    // A null BSTR stands for an empty string in COM, so it asks for an empty text. SysStringLen
    // gives the length, which keeps any NUL inside the text.
    const std::wstring_view wide = value != nullptr ? std::wstring_view(value, SysStringLen(value)) : L"";
    switch (m_source->SetValue(id, Utf8FromWide(wide))) {
      case AccessibleValueResult::Done: return S_OK;
      case AccessibleValueResult::NoValue: return DISP_E_MEMBERNOTFOUND;
      case AccessibleValueResult::ReadOnly: return E_ACCESSDENIED;
      case AccessibleValueResult::Refused: break;
    }
    return E_INVALIDARG;
  }

  // IOleWindow: the window, which screen readers ask of every object
  // (WindowFromAccessibleObject).
  STDMETHODIMP GetWindow(HWND* window) override {
    // Needs no source, so clients can still learn which window the object belonged to after it is
    // disconnected.
    if (window == nullptr) return E_POINTER;
    *window = m_window;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IEnumVARIANT: the children as they are when the walk starts.
  STDMETHODIMP Next(ULONG count, VARIANT* out, ULONG* fetched) override {
    if (m_source == nullptr) return RPC_E_DISCONNECTED;
    // The first Next or Skip takes the snapshot, and later calls continue in it even if controls
    // come or go. Unlike a clone's, this object's Reset fetches the children anew.
    if (!m_walking) Reset();
    return m_cursor.Next(count, out, fetched);
  }
  STDMETHODIMP Skip(ULONG count) override {
    if (m_source == nullptr) return RPC_E_DISCONNECTED;
    if (!m_walking) Reset();
    return m_cursor.Skip(count);
  }
  STDMETHODIMP Reset() override {
    if (m_source == nullptr) return RPC_E_DISCONNECTED;
    m_cursor = ChildCursor{m_source->Children(), 0};
    m_walking = true;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnumVARIANT** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (m_source == nullptr) return RPC_E_DISCONNECTED;
    if (!m_walking) Reset();
    *out = new (std::nothrow) CChildEnumNative(m_cursor);
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ~CWindowAccessibleNative() = default;

  // The item that `child` names, and its id.
  HRESULT Find(const VARIANT& child, AccessibleItemNative* item, long* id = nullptr) {
    // The check that most methods rely on: once Find succeeds, they use m_source without testing
    // it again. The calls stay on the window thread, so the source cannot be cleared in between by
    // another thread.
    if (m_source == nullptr) return RPC_E_DISCONNECTED;
    long which = 0;
    if (!ChildOf(child, &which)) return E_INVALIDARG;
    if (id != nullptr) *id = which;
    if (m_caret) {
      if (which != CHILDID_SELF) return E_INVALIDARG;
      *item = m_source->DescribeCaret();
      return S_OK;
    }
    // An id a client kept from earlier may name a control that no longer exists; Describe then
    // returns false and the client gets E_INVALIDARG.
    return m_source->Describe(which, *item) ? S_OK : E_INVALIDARG;
  }
  // The shared path of the string properties: clear the result, find the item, let `property` pick
  // the field. The output is cleared first so that a failed call leaves null and not a stray
  // pointer.
  template <typename Property>
  HRESULT Text(const VARIANT& child, BSTR* out, Property property) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    AccessibleItemNative item;
    const HRESULT found = Find(child, &item);
    if (FAILED(found)) return found;
    return TextResult(property(item), out);
  }
  template <typename Property>
  HRESULT Number(const VARIANT& child, VARIANT* out, Property property) {
    if (out == nullptr) return E_POINTER;
    VariantInit(out);
    AccessibleItemNative item;
    const HRESULT found = Find(child, &item);
    if (FAILED(found)) return found;
    SetChild(out, property(item));
    return S_OK;
  }
  // The client area's top-left corner on the screen.
  POINT Origin() const {
    // Asked of Windows at each use, because the window may have moved since the last call.
    POINT origin{0, 0};
    ClientToScreen(m_window, &origin);
    return origin;
  }

  LONG m_references = 1;
  HWND m_window;
  bool m_caret;
  IAccessibleSourceNative* m_source = nullptr;
  ChildCursor m_cursor;
  // Whether m_cursor holds a snapshot yet; an empty id list could not tell that, since a window
  // may have no controls.
  bool m_walking = false;
};

// The header holds the objects as void* to stay free of COM types. This cast is right only because
// the constructor stores the pointers as CWindowAccessibleNative*; one stored as a base such as
// IOleWindow* could have a different address.
CWindowAccessibleNative* ObjectOf(void* object) { return static_cast<CWindowAccessibleNative*>(object); }

}  // namespace

// Both objects start with one reference, held by this class, and without a source: until SetSource
// is called, Handle leaves WM_GETOBJECT to the default processing.
CAccessibleObjectNative::CAccessibleObjectNative(void* window)
    : m_window(window),
      m_client(new CWindowAccessibleNative(static_cast<HWND>(window), false)),
      m_caret(new CWindowAccessibleNative(static_cast<HWND>(window), true)) {}

CAccessibleObjectNative::~CAccessibleObjectNative() {
  // Must come before the releases: a client's reference can keep an object alive past this
  // destructor, and it must not be left pointing at the source.
  SetSource(nullptr);
  ObjectOf(m_client)->Release();
  ObjectOf(m_caret)->Release();
}

void CAccessibleObjectNative::SetSource(IAccessibleSourceNative* source) {
  m_source = source;
  for (void* object : {m_client, m_caret}) {
    ObjectOf(object)->SetSource(source);
    // The stubs that other processes' proxies hold go now; those clients
    // hear that the object is gone.
    if (source == nullptr) CoDisconnectObject(static_cast<IAccessible*>(ObjectOf(object)), 0);
  }
}

// These are the messages that Handle acts on; the two must be kept in step, or a caller that
// filters with this would hold back a message Handle expects.
bool CAccessibleObjectNative::IsAccessibilityMessage(unsigned message) {
  return message == WM_GETOBJECT || message == WM_SETFOCUS || message == WM_KILLFOCUS;
}

bool CAccessibleObjectNative::Handle(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                     std::intptr_t* result) {
  if (m_source == nullptr) return false;
  if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
    // Windows has told of the window's own focus by now; its control's
    // focus follows.
    m_source->KeyboardFocusChanged(message == WM_SETFOCUS);
    return false;
  }
  if (message != WM_GETOBJECT) return false;
  // The object id comes as a DWORD in lParam, whatever the width.
  const auto objectId = static_cast<LONG>(static_cast<DWORD>(lParam));
  // With 64-bit messages the client area's id may come as 0x00000000FFFFFFFC, which the casts
  // above turn into -4; compared uncast it would be 4294967292 and match nothing. Ids of other
  // parts, such as the title bar, go on to Windows' standard objects.
  void* object = objectId == OBJID_CLIENT ? m_client : objectId == OBJID_CARET ? m_caret : nullptr;
  if (object == nullptr) return false;
  *result = LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(ObjectOf(object)));
  return true;
}

// Clients that follow up on an event ask for the object with WM_GETOBJECT, so objectId should be
// one that Handle answers and child an id that the source can describe.
void CAccessibleObjectNative::RaiseEvent(unsigned event, long objectId, long child) {
  NotifyWinEvent(event, static_cast<HWND>(m_window), objectId, child);
}

}  // namespace quellor
