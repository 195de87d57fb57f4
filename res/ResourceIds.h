#pragma once

// The numeric ids of the program's resources, each named once. They keep the
// names and numbering style of a resource script's header: IDR_ for the
// icon group, IDD_ for dialog templates, IDB_ for PNG images, IDC_ for
// controls. The result dialogs' buttons are the dialog manager's IDOK and
// IDCANCEL (platform/Messages.h).

namespace quellor {

// Icon group: the window's and the program file's icon.
inline constexpr unsigned IDR_MAINFRAME = 128;

// Dialog templates.
inline constexpr int IDD_BG_DIALOG = 129;           // main window, CBgDlg
inline constexpr int IDD_SUBMIT_DIALOG = 160;       // CSubmitDialog
inline constexpr int IDD_SUBMIT_OK_DIALOG = 170;    // CSubmitOKDialog
inline constexpr int IDD_SUBMIT_FAIL_DIALOG = 184;  // CSubmitFailDialog

// PNG images, as in res/images/<id>-<name>.png.
inline constexpr unsigned IDB_MAIN_BACKGROUND = 130;
inline constexpr unsigned IDB_CLOSE_NORMAL = 133;
inline constexpr unsigned IDB_CLOSE_HOVER = 134;  // also pressed
inline constexpr unsigned IDB_DETECTING_1 = 135;
inline constexpr unsigned IDB_DETECTING_2 = 136;
inline constexpr unsigned IDB_DETECTING_3 = 137;
inline constexpr unsigned IDB_START_NORMAL = 138;
inline constexpr unsigned IDB_START_HOVER = 139;  // also pressed
inline constexpr unsigned IDB_SUBMIT_BACKGROUND = 162;
inline constexpr unsigned IDB_SUBMIT_PRESSED = 163;
inline constexpr unsigned IDB_SUBMIT_NORMAL = 164;
inline constexpr unsigned IDB_SUBMIT_HOVER = 165;
inline constexpr unsigned IDB_SUCCESS_BACKGROUND = 166;
inline constexpr unsigned IDB_BUSY_PRESSED = 167;
inline constexpr unsigned IDB_BUSY_NORMAL = 168;
inline constexpr unsigned IDB_BUSY_HOVER = 169;
inline constexpr unsigned IDB_CONFIRM_PRESSED = 171;
inline constexpr unsigned IDB_CONFIRM_NORMAL = 172;
inline constexpr unsigned IDB_CONFIRM_HOVER = 173;
inline constexpr unsigned IDB_FAILURE_BACKGROUND = 177;
inline constexpr unsigned IDB_GIVE_UP_PRESSED = 178;
inline constexpr unsigned IDB_GIVE_UP_NORMAL = 179;
inline constexpr unsigned IDB_GIVE_UP_HOVER = 180;
inline constexpr unsigned IDB_SUBMIT_AGAIN_PRESSED = 181;
inline constexpr unsigned IDB_SUBMIT_AGAIN_NORMAL = 182;
inline constexpr unsigned IDB_SUBMIT_AGAIN_HOVER = 183;
inline constexpr unsigned IDB_LINK_PRESSED = 186;
inline constexpr unsigned IDB_LINK_NORMAL = 187;
inline constexpr unsigned IDB_LINK_HOVER = 188;
// The failure dialog's background when the request got no answer at all
// (177 is the one of the time-out).
inline constexpr unsigned IDB_UNREACHABLE_BACKGROUND = 189;

// Controls of the main window (template 129).
inline constexpr int IDC_SITE = 1000;  // opens the site root; disabled, never drawn
inline constexpr int IDC_CLOSE = 1001;
inline constexpr int IDC_DETECTING = 1002;  // the animation shown while detecting
inline constexpr int IDC_START = 1003;

// Controls of the submit dialog (template 160).
inline constexpr int IDC_BROWSER = 1005;  // a control of kBrowserControlClass
inline constexpr int IDC_PHONE = 1010;
inline constexpr int IDC_SUBMIT = 1011;
inline constexpr int IDC_CPU = 1012;
inline constexpr int IDC_GPU = 1013;
inline constexpr int IDC_MEMORY = 1014;
inline constexpr int IDC_OS = 1015;
inline constexpr int IDC_SUBMIT_CLOSE = 1016;
inline constexpr int IDC_SUBMITTING = 1017;
inline constexpr int IDC_PHONE_TIP = 1018;
inline constexpr int IDC_EMAIL = 1019;
inline constexpr int IDC_EMAIL_TIP = 1020;
// The note at the foot of the image, for assistive technology; never drawn.
inline constexpr int IDC_PRIVACY_NOTE = 1021;

// Control of the success dialog (template 170) beside IDOK.
inline constexpr int IDC_SITE_LINK = 1024;

// The class the submit dialog's template names for its web browser control,
// a control of the program's own (CExplorer2 registers it).
inline constexpr char kBrowserControlClass[] = "Shell.Explorer.2";

}  // namespace quellor
