#include "res/DialogTemplates.h"

#include <array>

namespace quellor {

namespace {

// Push buttons and entry fields take part in keyboard navigation, as the
// dialog manager expects of them; static texts and the browser do not.
constexpr WindowStyle kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr WindowStyle kDefaultButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr WindowStyle kEdit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr WindowStyle kStatic = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr WindowStyle kBrowser = WS_CHILD | WS_VISIBLE;

constexpr WindowStyle kMainWindowStyle = WS_CAPTION | WS_SYSMENU | DS_SETFONT;
constexpr WindowStyle kPopupStyle = WS_POPUP | WS_SYSMENU | DS_SETFONT;

constexpr const char* kFontFace = "MS Shell Dlg";
constexpr int kFontPointSize = 8;

using K = DialogItemKind;

// The main window. The window places 1001 to 1003 itself in pixels; 1000
// stays disabled and undrawn.
constexpr std::array kMainItems{
    DialogItemTemplate{1000, K::Button, 203, 7, 50, 14, "Button1", kButton},
    DialogItemTemplate{1001, K::Button, 259, 7, 50, 14, "Button2", kButton},
    DialogItemTemplate{1002, K::Button, 75, 138, 50, 14, "", kButton},
    DialogItemTemplate{1003, K::Button, 198, 139, 50, 14, "Button3", kButton},
};

// The submit dialog. Template order is also the tab order; the summary texts
// and button captions here are placeholders the dialog replaces or clears.
constexpr std::array kSubmitItems{
    DialogItemTemplate{1005, K::Browser, 37, 59, 12, 13, "", kBrowser},
    DialogItemTemplate{1012, K::Static, 192, 104, 200, 8, "赛扬处理器", kStatic},
    DialogItemTemplate{1014, K::Static, 192, 144, 202, 8, "赛扬处理器", kStatic},
    DialogItemTemplate{1013, K::Static, 192, 123, 201, 8, "赛扬处理器", kStatic},
    DialogItemTemplate{1015, K::Static, 192, 163, 202, 8, "赛扬处理器", kStatic},
    DialogItemTemplate{1016, K::Button, 422, 16, 38, 14, "关闭", kButton},
    DialogItemTemplate{1017, K::Button, 175, 254, 50, 14, "提交中", kButton},
    DialogItemTemplate{1018, K::Static, 315, 215, 120, 8, "", kStatic},
    DialogItemTemplate{1019, K::Edit, 191, 190, 117, 12, "", kEdit},
    DialogItemTemplate{1010, K::Edit, 192, 215, 117, 12, "", kEdit},
    DialogItemTemplate{1020, K::Static, 315, 191, 120, 8, "", kStatic},
    DialogItemTemplate{1011, K::Button, 175, 254, 50, 14, "提交配置", kButton},
};

// The success dialog; the link button 1024 is moved to (80, 80) pixels.
constexpr std::array kSuccessItems{
    DialogItemTemplate{1, K::Button, 85, 78, 50, 14, "OK", kDefaultButton},
    DialogItemTemplate{1024, K::Button, 88, 38, 50, 14, "", kButton},
};

// The failure dialog: submit again on the left, give up on the right.
constexpr std::array kFailureItems{
    DialogItemTemplate{1, K::Button, 41, 79, 50, 14, "OK", kDefaultButton},
    DialogItemTemplate{2, K::Button, 121, 79, 50, 14, "Cancel", kButton},
};

constexpr std::array kTemplates{
    DialogTemplate{129, 316, 183, kMainWindowStyle, "Dialog", kFontFace, kFontPointSize, kMainItems},
    DialogTemplate{160, 467, 318, kPopupStyle, "", kFontFace, kFontPointSize, kSubmitItems},
    DialogTemplate{170, 236, 110, kPopupStyle, "", kFontFace, kFontPointSize, kSuccessItems},
    DialogTemplate{184, 241, 120, kPopupStyle, "", kFontFace, kFontPointSize, kFailureItems},
};

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate& dialog : kTemplates) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

}  // namespace quellor
