#include "res/DialogTemplates.h"

#include "platform/Messages.h"
#include "res/ResourceIds.h"
#include "res/Texts.h"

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

// The main window. The window places its close button, animation and start
// button itself in pixels; the site button stays disabled and undrawn.
constexpr std::array kMainItems{
    DialogItemTemplate{IDC_SITE, K::Button, 203, 7, 50, 14, "Button1", kButton},
    DialogItemTemplate{IDC_CLOSE, K::Button, 259, 7, 50, 14, "Button2", kButton},
    DialogItemTemplate{IDC_DETECTING, K::Button, 75, 138, 50, 14, "", kButton},
    DialogItemTemplate{IDC_START, K::Button, 198, 139, 50, 14, "Button3", kButton},
};

// The submit dialog. Template order is also the tab order: e-mail, phone,
// submit, then the close button last, so that no first key (Space or Enter
// as the dialog opens) reaches it. The summary texts and button captions
// here are placeholders the dialog replaces or clears.
constexpr std::array kSubmitItems{
    DialogItemTemplate{IDC_BROWSER, K::Control, 37, 59, 12, 13, "", kBrowser, kBrowserControlClass},
    DialogItemTemplate{IDC_CPU, K::Static, 192, 104, 200, 8, texts::kSummaryPlaceholder, kStatic},
    DialogItemTemplate{IDC_MEMORY, K::Static, 192, 144, 202, 8, texts::kSummaryPlaceholder, kStatic},
    DialogItemTemplate{IDC_GPU, K::Static, 192, 123, 201, 8, texts::kSummaryPlaceholder, kStatic},
    DialogItemTemplate{IDC_OS, K::Static, 192, 163, 202, 8, texts::kSummaryPlaceholder, kStatic},
    DialogItemTemplate{IDC_SUBMITTING, K::Button, 175, 254, 50, 14, texts::kSubmittingCaption, kButton},
    DialogItemTemplate{IDC_PHONE_TIP, K::Static, 315, 215, 120, 8, "", kStatic},
    DialogItemTemplate{IDC_EMAIL, K::Edit, 191, 190, 117, 12, "", kEdit},
    DialogItemTemplate{IDC_PHONE, K::Edit, 192, 215, 117, 12, "", kEdit},
    DialogItemTemplate{IDC_EMAIL_TIP, K::Static, 315, 191, 120, 8, "", kStatic},
    DialogItemTemplate{IDC_PRIVACY_NOTE, K::Static, 135, 288, 208, 10, texts::kPrivacyNote, kStatic},
    DialogItemTemplate{IDC_SUBMIT, K::Button, 175, 254, 50, 14, texts::kSubmitCaption, kButton},
    DialogItemTemplate{IDC_SUBMIT_CLOSE, K::Button, 422, 16, 38, 14, texts::kCloseCaption, kButton},
};

// The success dialog; the dialog moves the link button to (80, 80) pixels.
constexpr std::array kSuccessItems{
    DialogItemTemplate{IDOK, K::Button, 85, 78, 50, 14, "OK", kDefaultButton},
    DialogItemTemplate{IDC_SITE_LINK, K::Button, 88, 38, 50, 14, "", kButton},
};

// The failure dialog: submit again on the left, give up on the right.
constexpr std::array kFailureItems{
    DialogItemTemplate{IDOK, K::Button, 41, 79, 50, 14, "OK", kDefaultButton},
    DialogItemTemplate{IDCANCEL, K::Button, 121, 79, 50, 14, "Cancel", kButton},
};

constexpr std::array kTemplates{
    DialogTemplate{IDD_BG_DIALOG, 316, 183, kMainWindowStyle, "Dialog", kFontFace, kFontPointSize, kMainItems},
    DialogTemplate{IDD_SUBMIT_DIALOG, 467, 318, kPopupStyle, "", kFontFace, kFontPointSize, kSubmitItems},
    DialogTemplate{IDD_SUBMIT_OK_DIALOG, 236, 110, kPopupStyle, "", kFontFace, kFontPointSize, kSuccessItems},
    DialogTemplate{IDD_SUBMIT_FAIL_DIALOG, 241, 120, kPopupStyle, "", kFontFace, kFontPointSize, kFailureItems},
};

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate& dialog : kTemplates) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

}  // namespace quellor
