#pragma once

// The program's own texts, each named once: what its windows and
// quellor-report show, the templates' placeholder texts and the font
// families the windows draw with. UTF-8.

namespace quellor::texts {

// The main window's title, which names its task-bar entry; the desktop
// entry's Name (res/linux/com.quellor.Detector.desktop) says the same, and
// the Windows programs' version record takes it from here as their product
// name and file description (res/windows/WriteResourceScript.cmake).
inline constexpr char kWindowTitle[] = "Quellor-电脑配置检测器";

// The message box of a copy built without the site's settings (a player's
// whole message: the setting's name goes to standard error, for whoever
// made the copy), and of one whose settings are malformed.
inline constexpr char kNotSetUpError[] = "这份程序尚未设置，无法运行，未发送任何信息。请从游戏官方网站重新下载本程序。";
inline constexpr char kSettingsError[] =
    "这份程序的设置有误，无法运行，未发送任何信息。请从游戏官方网站重新下载本程序。";

// The submit dialog's prompts beside its entry fields, and quellor-report's
// answers to a phone number or an e-mail address that fails its rule.
inline constexpr char kPhonePrompt[] = "请输入您的手机号码后再提交";
inline constexpr char kEmailPrompt[] = "请输入您的邮箱帐号后再提交";
// The same prompts when a field refused what was typed or pasted: more than
// it holds, or characters other than English letters, digits and symbols.
inline constexpr char kFieldFullPrompt[] = "输入超出最大长度";
inline constexpr char kAsciiOnlyPrompt[] = "只能输入英文、数字和符号";

// Template texts of the submit dialog that never show: the summary lines get
// their strings and the buttons' captions are cleared.
inline constexpr char kSummaryPlaceholder[] = "赛扬处理器";
inline constexpr char kCloseCaption[] = "关闭";
inline constexpr char kSubmittingCaption[] = "提交中";
inline constexpr char kSubmitCaption[] = "提交配置";

// The text fields' context menu, each with its access key after "&": as
// the desktops' own fields name them (撤消 only where fields can undo).
inline constexpr char kMenuUndo[] = "撤消(&U)";
inline constexpr char kMenuCut[] = "剪切(&T)";
inline constexpr char kMenuCopy[] = "复制(&C)";
inline constexpr char kMenuPaste[] = "粘贴(&P)";
inline constexpr char kMenuDelete[] = "删除(&D)";
inline constexpr char kMenuSelectAll[] = "全选(&A)";

// What assistive technology reads for the controls whose words are part of
// the skin's images: the buttons' captions, the fields' labels beside them
// and the animation's caption.
inline constexpr char kStartCaption[] = "开始检测";
inline constexpr char kDetectingCaption[] = "检测中";
inline constexpr char kEmailLabel[] = "邮箱";
inline constexpr char kPhoneLabel[] = "手机号码";
inline constexpr char kConfirmCaption[] = "确定";
inline constexpr char kSiteLinkCaption[] = "官方网站";
inline constexpr char kSubmitAgainCaption[] = "重新提交";
inline constexpr char kGiveUpCaption[] = "放弃";

// What each window's image says, for assistive technology: what the window
// is for, and for the result dialogs how the submission ended.
inline constexpr char kMainWindowDescription[] =
    "自动识别处理器、显卡、内存与系统，核对无误后提交至 Quellor 官方网站。";
inline constexpr char kSubmitDialogDescription[] = "检测完成。请核对以下配置，填写联系方式后提交。";
inline constexpr char kSuccessDescription[] = "配置提交成功，感谢参与！欢迎访问官方网站了解游戏最新动态。";
// The note at the foot of the submit dialog's image.
inline constexpr char kPrivacyNote[] = "提交后，以上配置与联系方式将发送至 Quellor 官方网站";
inline constexpr char kFailureDescription[] =
    "提交超时：未能在规定时间内确认提交结果。可重新提交再试一次，或放弃退出。";
inline constexpr char kUnreachableDescription[] =
    "无法连接官方网站：请检查网络后重试。可重新提交再试一次，或放弃退出。";

// quellor-report's description of the machine, and the captions of the
// submit dialog's summary lines, which its image carries; assistive
// technology reads each line as its caption, the separator and its text.
inline constexpr char kCpuLabel[] = "处理器";
inline constexpr char kGpuLabel[] = "显卡";
inline constexpr char kMemoryLabel[] = "内存";
inline constexpr char kOsLabel[] = "操作系统";
inline constexpr char kNotDetected[] = "（未检测到）";
inline constexpr char kNotDetectedHeading[] = "未检测到:";
inline constexpr char kLabelSeparator[] = "：";

// Font families: the submit dialog's summary lines and prompts, and the kit's
// default, which the submit dialog's entry fields use too.
inline constexpr char kFontYaHei[] = "微软雅黑";
inline constexpr char kFontArial[] = "Arial";

}  // namespace quellor::texts
