// A screen reader's side of Active Accessibility, from outside the
// program's process, as the tests need it: the window's object from
// WM_GETOBJECT (AccessibleObjectFromWindow), its children (AccessibleChildren),
// their properties, the default action, a value set, the focus taken, and
// the events the program raises (SetWinEventHook). The window is the
// program's foreground one (class QuellorLayeredWindow) whose client area
// has the role asked for: "main" (the main window's client) or "dialog"
// (any other window); it is waited for up to ten seconds.
//
//   accessible_client tree main|dialog
//       one line for the window, one for each child, one for the caret:
//       id, role, name, value ("(none)" for no value), states, place on the
//       screen (x,y,width,height), default action; the window's line ends
//       with its description
//   accessible_client do main|dialog NAME
//       the default action of the child of that name
//   accessible_client set main|dialog NAME VALUE
//       sets the child's value (put_accValue)
//   accessible_client focus main|dialog NAME
//       moves the focus to the child (accSelect with SELFLAG_TAKEFOCUS)
//   accessible_client listen
//       prints each event of the program's windows as it comes, until it
//       is ended: event, object (client, caret, window), the object's role
//       and name (for the client's children, the child's)
//
// do, set and focus print the answer: ok, refused (E_FAIL), read-only
// (E_ACCESSDENIED), invalid (E_INVALIDARG), unsupported
// (DISP_E_MEMBERNOTFOUND) or the HRESULT. Lines are UTF-8, fields apart by
// tabs. Exit status 0 when the command could be made, 2 otherwise.
#include <windows.h>
// After windows.h, which they need.
#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kWindowClass[] = L"QuellorLayeredWindow";

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Takes a BSTR's text and frees it.
std::string Take(BSTR text) {
  std::string utf8 = text != nullptr ? Utf8(std::wstring(text, SysStringLen(text))) : std::string();
  SysFreeString(text);
  return utf8;
}

VARIANT Child(long id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

std::string RoleName(long role) {
  switch (role) {
    case ROLE_SYSTEM_CARET: return "caret";
    case ROLE_SYSTEM_ALERT: return "alert";
    case ROLE_SYSTEM_WINDOW: return "window";
    case ROLE_SYSTEM_CLIENT: return "client";
    case ROLE_SYSTEM_DIALOG: return "dialog";
    case ROLE_SYSTEM_LINK: return "link";
    case ROLE_SYSTEM_STATICTEXT: return "statictext";
    case ROLE_SYSTEM_TEXT: return "text";
    case ROLE_SYSTEM_PUSHBUTTON: return "pushbutton";
    case ROLE_SYSTEM_ANIMATION: return "animation";
    default: return "role" + std::to_string(role);
  }
}

std::string StateNames(long state) {
  static const std::pair<long, const char*> kNames[] = {
      {STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_FOCUSED, "focused"},
      {STATE_SYSTEM_READONLY, "readonly"},       {STATE_SYSTEM_ANIMATED, "animated"},
      {STATE_SYSTEM_INVISIBLE, "invisible"},     {STATE_SYSTEM_FOCUSABLE, "focusable"},
      {STATE_SYSTEM_LINKED, "linked"},
  };
  std::string names;
  for (const auto& [bit, name] : kNames) {
    if ((state & bit) == 0) continue;
    if (!names.empty()) names += "|";
    names += name;
    state &= ~bit;
  }
  if (state != 0) names += (names.empty() ? "" : "|") + std::to_string(state);
  return names.empty() ? "-" : names;
}

std::string Answer(HRESULT result) {
  switch (result) {
    case S_OK: return "ok";
    case E_FAIL: return "refused";
    case E_ACCESSDENIED: return "read-only";
    case E_INVALIDARG: return "invalid";
    case DISP_E_MEMBERNOTFOUND: return "unsupported";
    default: break;
  }
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

long NumberOf(IAccessible* object, long child, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) {
  VARIANT value;
  VariantInit(&value);
  if (FAILED((object->*get)(Child(child), &value)) || value.vt != VT_I4) return -1;
  return value.lVal;
}

std::string TextOf(IAccessible* object, long child, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
  BSTR text = nullptr;
  if (FAILED((object->*get)(Child(child), &text))) return {};
  return Take(text);
}

// One line of the tree: id, role, name, value, states, place, action.
std::string Line(IAccessible* object, long child, const std::string& id) {
  BSTR value = nullptr;
  const HRESULT hasValue = object->get_accValue(Child(child), &value);
  const std::string valueText = hasValue == S_OK ? Take(value) : (SysFreeString(value), std::string("(none)"));
  LONG x = 0, y = 0, width = 0, height = 0;
  const HRESULT placed = object->accLocation(&x, &y, &width, &height, Child(child));
  const std::string place = SUCCEEDED(placed) ? std::to_string(x) + "," + std::to_string(y) + "," +
                                                    std::to_string(width) + "," + std::to_string(height)
                                              : "-";
  return id + "\t" + RoleName(NumberOf(object, child, &IAccessible::get_accRole)) + "\t" +
         TextOf(object, child, &IAccessible::get_accName) + "\t" + valueText + "\t" +
         StateNames(NumberOf(object, child, &IAccessible::get_accState)) + "\t" + place + "\t" +
         TextOf(object, child, &IAccessible::get_accDefaultAction);
}

bool IsProgramWindow(HWND window) {
  wchar_t name[64] = {};
  return window != nullptr && GetClassNameW(window, name, 64) > 0 && std::wstring(name) == kWindowClass;
}

// The client area's object of the program's foreground window with the
// client role asked for.
IAccessible* ForegroundClient(const std::string& kind) {
  const long wanted = kind == "main" ? ROLE_SYSTEM_CLIENT : ROLE_SYSTEM_DIALOG;
  for (int tries = 0; tries < 100; ++tries, Sleep(100)) {
    HWND window = GetForegroundWindow();
    if (!IsProgramWindow(window) || !IsWindowVisible(window)) continue;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr)
      continue;
    if (NumberOf(object, CHILDID_SELF, &IAccessible::get_accRole) == wanted) return object;
    object->Release();
  }
  return nullptr;
}

// The children's ids, in the order the object gives them.
std::vector<long> ChildIds(IAccessible* object) {
  LONG count = 0;
  object->get_accChildCount(&count);
  std::vector<VARIANT> children(static_cast<std::size_t>(count > 0 ? count : 0));
  LONG obtained = 0;
  std::vector<long> ids;
  if (count <= 0 || FAILED(AccessibleChildren(object, 0, count, children.data(), &obtained))) return ids;
  for (LONG i = 0; i < obtained; ++i) {
    if (children[static_cast<std::size_t>(i)].vt == VT_I4) ids.push_back(children[static_cast<std::size_t>(i)].lVal);
    VariantClear(&children[static_cast<std::size_t>(i)]);
  }
  return ids;
}

long ChildNamed(IAccessible* object, const std::string& name) {
  for (long id : ChildIds(object)) {
    if (TextOf(object, id, &IAccessible::get_accName) == name) return id;
  }
  return -1;
}

int Tree(IAccessible* object) {
  HWND window = nullptr;
  WindowFromAccessibleObject(object, &window);
  Say(Line(object, CHILDID_SELF, "0") + "\t" + TextOf(object, CHILDID_SELF, &IAccessible::get_accDescription));
  for (long id : ChildIds(object)) Say(Line(object, id, std::to_string(id)));
  IAccessible* caret = nullptr;
  if (SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CARET), __uuidof(IAccessible),
                                           reinterpret_cast<void**>(&caret))) &&
      caret != nullptr) {
    Say(Line(caret, CHILDID_SELF, "caret"));
    caret->Release();
  }
  VARIANT focus;
  VariantInit(&focus);
  if (object->get_accFocus(&focus) == S_OK && focus.vt == VT_I4) Say("focus\t" + std::to_string(focus.lVal));
  VariantClear(&focus);
  return 0;
}

std::string EventName(DWORD event) {
  switch (event) {
    case EVENT_SYSTEM_ALERT: return "alert";
    case EVENT_SYSTEM_FOREGROUND: return "foreground";
    case EVENT_OBJECT_CREATE: return "create";
    case EVENT_OBJECT_DESTROY: return "destroy";
    case EVENT_OBJECT_SHOW: return "show";
    case EVENT_OBJECT_HIDE: return "hide";
    case EVENT_OBJECT_REORDER: return "reorder";
    case EVENT_OBJECT_FOCUS: return "focus";
    case EVENT_OBJECT_STATECHANGE: return "statechange";
    case EVENT_OBJECT_LOCATIONCHANGE: return "locationchange";
    case EVENT_OBJECT_NAMECHANGE: return "namechange";
    case EVENT_OBJECT_DESCRIPTIONCHANGE: return "descriptionchange";
    case EVENT_OBJECT_VALUECHANGE: return "valuechange";
    case EVENT_OBJECT_TEXTSELECTIONCHANGED: return "textselectionchanged";
    default: break;
  }
  char name[16];
  std::snprintf(name, sizeof name, "0x%04lX", static_cast<unsigned long>(event));
  return name;
}

// Out of context: the events come as messages of this thread's loop, after
// the program raised them; the object is asked for what it is then.
void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG objectId, LONG childId, DWORD, DWORD) {
  if (!IsProgramWindow(window)) return;
  const std::string object = objectId == OBJID_CLIENT   ? "client"
                             : objectId == OBJID_CARET  ? "caret"
                             : objectId == OBJID_WINDOW ? "window"
                                                        : std::to_string(objectId);
  std::string line = EventName(event) + "\t" + object;
  IAccessible* accessible = nullptr;
  VARIANT child;
  VariantInit(&child);
  if (objectId == OBJID_CLIENT &&
      SUCCEEDED(AccessibleObjectFromEvent(window, static_cast<DWORD>(objectId), static_cast<DWORD>(childId),
                                          &accessible, &child)) &&
      accessible != nullptr) {
    const long id = child.vt == VT_I4 ? child.lVal : CHILDID_SELF;
    line += "\t" + RoleName(NumberOf(accessible, id, &IAccessible::get_accRole)) + "\t" +
            TextOf(accessible, id, &IAccessible::get_accName);
    accessible->Release();
  }
  VariantClear(&child);
  Say(line);
}

int Listen() {
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, OnEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
  if (hook == nullptr) {
    Say("no hook");
    return 2;
  }
  Say("listening");
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  UnhookWinEvent(hook);
  return 0;
}

int Run(const std::vector<std::string>& arguments) {
  if (arguments.size() == 1 && arguments[0] == "listen") return Listen();
  if (arguments.size() < 2) return 2;
  const std::string& command = arguments[0];
  IAccessible* object = ForegroundClient(arguments[1]);
  if (object == nullptr) {
    Say("no " + arguments[1] + " window");
    return 2;
  }
  int status = 0;
  if (command == "tree" && arguments.size() == 2) {
    status = Tree(object);
  } else if ((command == "do" || command == "focus") && arguments.size() == 3) {
    const long id = ChildNamed(object, arguments[2]);
    if (id < 0) {
      Say("no child " + arguments[2]);
      status = 2;
    } else {
      Say(Answer(command == "do" ? object->accDoDefaultAction(Child(id))
                                 : object->accSelect(SELFLAG_TAKEFOCUS, Child(id))));
    }
  } else if (command == "set" && arguments.size() == 4) {
    const long id = ChildNamed(object, arguments[2]);
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, arguments[3].data(), static_cast<int>(arguments[3].size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, arguments[3].data(), static_cast<int>(arguments[3].size()), wide.data(), length);
    BSTR value = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (id < 0) {
      Say("no child " + arguments[2]);
      status = 2;
    } else {
      Say(Answer(object->put_accValue(Child(id), value)));
    }
    SysFreeString(value);
  } else {
    status = 2;
  }
  object->Release();
  return status;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  // A screen reader's thread: a single-threaded apartment with a message
  // loop, through which the program's objects are reached.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const int status = Run(arguments);
  if (status == 2 && arguments.empty()) {
    std::fprintf(stderr, "usage: accessible_client tree|do|set|focus main|dialog [NAME [VALUE]] | listen\n");
  }
  CoUninitialize();
  return status;
}
