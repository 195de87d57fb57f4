// What the tests ask Windows from outside a program under Wine, as the
// desktop, the taskbar or a player would:
//
//   outside_probe wait-window TITLE SECONDS
//       waits until a top-level window has the title (the program is up:
//       its mutex exists before its first window)
//   outside_probe run COMMAND-LINE
//       runs the command line as it is (an uninstaller's "_?=" takes the
//       rest of the line, spaces and all, without quotes) and ends with its
//       exit status
//   outside_probe close-window TITLE SECONDS
//       closes every top-level window of that title, as the desktop does
//       (WM_CLOSE), and waits until none is left
//   outside_probe minimize|restore TITLE
//       the taskbar's button on the window of that title (WM_SYSCOMMAND)
//   outside_probe pages install|uninstall PROGRAM TITLE PRODUCT FACE POINTS
//       runs the installer (or the uninstaller) PROGRAM, whose window has
//       the title TITLE, with its pages and
//       goes through them as a player does, accepting each; on every page
//       every text it shows must have a glyph for each character in the
//       font the page asks for (FACE, POINTS: the language's dialog font),
//       and must fit its control. The installer's finish page must have
//       "run the program" ticked; its program must then start, and not as
//       a child of the installer's process; its window (titled PRODUCT) is
//       closed then. After each page it prints "page N" and reads a line
//       (the test takes its screenshot meanwhile).
//
// Exit status 0 when everything held, 1 otherwise (each failure printed).
#include <windows.h>
// After windows.h, which they need.
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length, nullptr, nullptr);
  return utf8;
}

int g_failures = 0;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void Fail(const std::string& line) {
  ++g_failures;
  Say("FAIL: " + line);
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// WM_GETTEXT, which the system carries to another process's window (an
// edit control keeps its text itself).
std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 2000,
                      &copied);
  text.resize(copied);
  return text;
}

// The top-level windows whose title is `title`, spaces around it aside (the
// installer's caption ends with one).
std::vector<HWND> TopLevelsTitled(const std::wstring& title) {
  struct Search {
    const std::wstring* title;
    std::vector<HWND> found;
  } search{&title, {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        wchar_t text[256] = {};
        GetWindowTextW(window, text, 256);
        std::wstring trimmed = text;
        trimmed.erase(0, trimmed.find_first_not_of(L' '));
        trimmed.erase(trimmed.find_last_not_of(L' ') + 1);
        if (*search->title == trimmed) search->found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits (polling, as a test waits for a condition) up to `seconds`.
template <class TCondition>
bool WaitUntil(TCondition condition, double seconds) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() > deadline) return false;
    Sleep(100);
  }
}

// --- One page ---

struct Control {
  HWND window;
  int id;
  std::wstring className;
  std::wstring text;
  LONG style;
};

std::vector<Control> VisibleControls(HWND dialog) {
  std::vector<Control> controls;
  EnumChildWindows(
      dialog,
      [](HWND window, LPARAM data) -> BOOL {
        if (!IsWindowVisible(window)) return TRUE;
        auto* controls = reinterpret_cast<std::vector<Control>*>(data);
        controls->push_back({window, GetDlgCtrlID(window), ClassOf(window), TextOf(window),
                             static_cast<LONG>(GetWindowLongW(window, GWL_STYLE))});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&controls));
  return controls;
}

// What the page shows in words: changes from page to page (and while the
// files are installed).
std::wstring Signature(const std::vector<Control>& controls) {
  std::wstring signature;
  for (const Control& control : controls) signature += std::to_wstring(control.id) + L":" + control.text + L"\n";
  return signature;
}

class CFonts {
 public:
  CFonts(const std::wstring& face, int points) : m_dc(CreateCompatibleDC(nullptr)) {
    const int dpi = GetDeviceCaps(m_dc, LOGPIXELSY);
    // As the dialog manager and the installer's CreateFont make them.
    const auto make = [&](int size, int weight) {
      return CreateFontW(-MulDiv(size, dpi, 72), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
    };
    m_normal = make(points, FW_NORMAL);
    m_bold = make(points, FW_BOLD);
    m_title = make(12, FW_BOLD);
  }
  ~CFonts() {
    for (HFONT font : {m_normal, m_bold, m_title}) DeleteObject(font);
    DeleteDC(m_dc);
  }

  // The modern interface's header title is bold, the finish page's title
  // 12 points bold; every other text has the dialog font.
  HDC For(int id) {
    SelectObject(m_dc, id == 1037 ? m_bold : id == 1201 ? m_title : m_normal);
    return m_dc;
  }

 private:
  HDC m_dc;
  HFONT m_normal;
  HFONT m_bold;
  HFONT m_title;
};

std::string Describe(int page, const Control& control) {
  return "page " + std::to_string(page) + ", control " + std::to_string(control.id) + " \"" + Utf8(control.text) + "\"";
}

// Text, not boxes: the font has a glyph for every character shown.
void CheckGlyphs(int page, const Control& control, HDC dc) {
  std::wstring shown;
  for (wchar_t c : control.text)
    if (c >= 0x20 && c != L'&') shown += c;
  if (shown.empty()) return;
  std::vector<WORD> glyphs(shown.size());
  if (GetGlyphIndicesW(dc, shown.c_str(), static_cast<int>(shown.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) ==
      GDI_ERROR) {
    Fail(Describe(page, control) + ": no glyphs at all");
    return;
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (glyphs[i] != 0xFFFF) continue;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(shown[i]));
    Fail(Describe(page, control) + ": a box for " + code);
    return;
  }
}

// Nothing cut off: the text as the control draws it fits inside it.
void CheckFit(int page, const Control& control, HDC dc) {
  RECT client;
  GetClientRect(control.window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  UINT format = DT_CALCRECT | DT_EXPANDTABS;
  int room = width;
  if (control.className == L"Static") {
    const LONG kind = control.style & SS_TYPEMASK;
    // A text the control shortens itself with an ellipsis.
    if ((control.style & SS_ELLIPSISMASK) != 0) return;
    if (control.style & SS_NOPREFIX) format |= DT_NOPREFIX;
    format |= (kind == SS_LEFTNOWORDWRAP || kind == SS_SIMPLE) ? DT_SINGLELINE : DT_WORDBREAK;
  } else if (control.className == L"Button") {
    const LONG kind = control.style & BS_TYPEMASK;
    format |= DT_SINGLELINE;
    if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON ||
        kind == BS_3STATE || kind == BS_AUTO3STATE) {
      room -= GetSystemMetrics(SM_CXMENUCHECK) + 4;
    } else if (kind == BS_GROUPBOX) {
      room -= 2 * 8;
    } else {
      room -= 2 * GetSystemMetrics(SM_CXEDGE) + 2;
    }
  } else {
    return;  // edit fields scroll; other controls draw no text of theirs
  }
  RECT needed{0, 0, room, 0};
  DrawTextW(dc, control.text.c_str(), -1, &needed, format);
  if (needed.right - needed.left > room || needed.bottom - needed.top > height) {
    Fail(Describe(page, control) + ": needs " + std::to_string(needed.right - needed.left) + "x" +
         std::to_string(needed.bottom - needed.top) + " of " + std::to_string(room) + "x" + std::to_string(height));
  }
}

// A static that shows a picture has the picture's resource as its text
// (0xFFFF and a number).
bool ShowsPicture(const Control& control) {
  const LONG kind = control.style & SS_TYPEMASK;
  return control.className == L"Static" && (kind == SS_ICON || kind == SS_BITMAP || kind == SS_ENHMETAFILE);
}

void CheckPage(int page, const std::vector<Control>& controls, CFonts& fonts) {
  for (const Control& control : controls) {
    if (control.text.empty() || ShowsPicture(control)) continue;
    HDC dc = fonts.For(control.id);
    CheckGlyphs(page, control, dc);
    CheckFit(page, control, dc);
  }
}

HWND ControlWithId(const std::vector<Control>& controls, int id) {
  for (const Control& control : controls)
    if (control.id == id) return control.window;
  return nullptr;
}

// --- The program the finish page starts ---

struct ProcessSeen {
  DWORD id = 0;
  DWORD parent = 0;
  std::wstring parentName;  // empty when the parent has ended
};

ProcessSeen FindProcess(const wchar_t* exeName) {
  ProcessSeen seen;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return seen;
  std::vector<PROCESSENTRY32W> entries;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    entries.push_back(entry);
  CloseHandle(snapshot);
  for (const PROCESSENTRY32W& process : entries) {
    if (_wcsicmp(process.szExeFile, exeName) != 0) continue;
    seen.id = process.th32ProcessID;
    seen.parent = process.th32ParentProcessID;
  }
  for (const PROCESSENTRY32W& process : entries)
    if (seen.id != 0 && process.th32ProcessID == seen.parent) seen.parentName = process.szExeFile;
  return seen;
}

bool CloseWindowsTitled(const std::wstring& title, double seconds) {
  for (HWND window : TopLevelsTitled(title)) PostMessageW(window, WM_CLOSE, 0, 0);
  return WaitUntil([&] { return TopLevelsTitled(title).empty(); }, seconds);
}

void CheckStartedProgram(DWORD installer, const std::wstring& product) {
  ProcessSeen program;
  if (!WaitUntil([&] { return (program = FindProcess(L"quellor-detector.exe")).id != 0; }, 30)) {
    Fail("\"run\" on the finish page started no quellor-detector.exe");
    return;
  }
  if (program.parent == installer) {
    Fail("the finish page started the program from the installer's own process");
  } else {
    Say("the program runs, started by process " + std::to_string(program.parent) + " (" +
        (program.parentName.empty() ? std::string("ended since") : Utf8(program.parentName)) +
        "), not by the installer's (" + std::to_string(installer) + ")");
  }
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, program.id);
  if (!WaitUntil([&] { return !TopLevelsTitled(product).empty(); }, 30)) Fail("the program showed no window");
  if (!CloseWindowsTitled(product, 30)) Fail("the program's window did not close");
  if (process != nullptr) {
    if (WaitForSingleObject(process, 30000) != WAIT_OBJECT_0) Fail("the program did not end");
    CloseHandle(process);
  }
}

// --- The whole run through the pages ---

int RunPages(bool install, const std::wstring& program, const std::wstring& title, const std::wstring& product,
             const std::wstring& face, int points) {
  std::wstring command = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    Fail("cannot start " + Utf8(program));
    return 1;
  }
  CloseHandle(started.hThread);
  CFonts fonts(face, points);
  std::wstring last;
  int page = 0;
  bool finished = false;
  while (!finished) {
    HWND dialog = nullptr;
    std::vector<Control> controls;
    std::wstring signature;
    // The next page, once it stays as it is for a moment and lets the
    // player go on (the files page changes until the files are in).
    const bool settled = WaitUntil(
        [&] {
          const std::vector<HWND> windows = TopLevelsTitled(title);
          dialog = nullptr;
          for (HWND window : windows)
            if (IsWindowVisible(window)) dialog = window;
          if (dialog == nullptr) return false;
          std::vector<Control> now = VisibleControls(dialog);
          const std::wstring nowSignature = Signature(now);
          const bool same = nowSignature == signature;
          controls = std::move(now);
          signature = nowSignature;
          if (!same) Sleep(300);
          HWND next = ControlWithId(controls, 1);
          return same && signature != last && next != nullptr && IsWindowEnabled(next);
        },
        60);
    if (!settled) {
      Fail("page " + std::to_string(page + 1) + " never came (or never settled)");
      TerminateProcess(started.hProcess, 1);
      CloseHandle(started.hProcess);
      return 1;
    }
    last = signature;
    ++page;
    const std::wstring header = TextOf(ControlWithId(controls, 1037));
    const std::wstring finishTitle = TextOf(ControlWithId(controls, 1201));
    Say("page " + std::to_string(page) + ": " + Utf8(header.empty() ? finishTitle : header));
    CheckPage(page, controls, fonts);
    char line[16];
    if (std::fgets(line, sizeof line, stdin) == nullptr) clearerr(stdin);

    HWND next = ControlWithId(controls, 1);
    HWND run = ControlWithId(controls, 1203);
    if (install && run != nullptr) {
      DWORD_PTR state = 0;
      SendMessageTimeoutW(run, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
      if (state != BST_CHECKED) Fail("the finish page's \"run\" is not ticked");
      finished = true;
    }
    // The uninstaller's last page: its files are gone (the progress bar is
    // full), "close" is all that is left.
    if (!install && ControlWithId(controls, 1004) != nullptr) finished = true;
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(next));
  }
  if (WaitForSingleObject(started.hProcess, 60000) != WAIT_OBJECT_0) Fail("the installer did not end");
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  CloseHandle(started.hProcess);
  if (install) {
    if (status != 0) Fail("the installer ended with " + std::to_string(status));
    CheckStartedProgram(started.dwProcessId, product);
  } else {
    // The uninstaller's copy in the temporary folder does the work; this
    // one ends at once. Its window goes when the copy ends.
    if (!WaitUntil([&] { return TopLevelsTitled(title).empty(); }, 60)) Fail("the uninstaller did not end");
  }
  Say(std::to_string(page) + " pages looked at");
  return g_failures == 0 ? 0 : 1;
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const std::vector<std::wstring> args(arguments, arguments + count);
  LocalFree(arguments);
  if (args.size() == 4 && args[1] == L"wait-window") {
    return WaitUntil([&] { return !TopLevelsTitled(args[2]).empty(); }, std::wcstod(args[3].c_str(), nullptr)) ? 0 : 1;
  }
  if (args.size() == 3 && args[1] == L"run") {
    std::wstring command = args[2];
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
      return 127;
    CloseHandle(started.hThread);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(started.hProcess, &status);
    CloseHandle(started.hProcess);
    return static_cast<int>(status);
  }
  if (args.size() == 3 && (args[1] == L"minimize" || args[1] == L"restore")) {
    const std::vector<HWND> windows = TopLevelsTitled(args[2]);
    for (HWND window : windows)
      SendMessageW(window, WM_SYSCOMMAND, args[1] == L"minimize" ? SC_MINIMIZE : SC_RESTORE, 0);
    return windows.empty() ? 1 : 0;
  }
  if (args.size() == 4 && args[1] == L"close-window") {
    return CloseWindowsTitled(args[2], std::wcstod(args[3].c_str(), nullptr)) ? 0 : 1;
  }
  if (args.size() == 8 && args[1] == L"pages" && (args[2] == L"install" || args[2] == L"uninstall")) {
    return RunPages(args[2] == L"install", args[3], args[4], args[5], args[6],
                    std::wcstol(args[7].c_str(), nullptr, 10));
  }
  std::fprintf(stderr,
               "usage: outside_probe wait-window TITLE SECONDS | close-window TITLE SECONDS | run COMMAND-LINE |\n"
               "       minimize TITLE | restore TITLE |\n"
               "       pages install|uninstall PROGRAM WINDOW-TITLE PRODUCT FACE POINTS\n");
  return 2;
}
