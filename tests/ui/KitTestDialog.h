#pragma once

#include "res/ResourceIds.h"
#include "tests/ui/Composition.h"
#include "ui/AniButton.h"
#include "ui/TranslucentButton.h"
#include "ui/TranslucentDialog.h"
#include "ui/TranslucentEdit.h"
#include "ui/TranslucentText.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace quellor::test {

// Controls of the kit's test template. Their pixel places are set by the
// dialogs' set-up, as the program's windows place theirs.
inline constexpr int kButtonA = 1001;    // push button
inline constexpr int kButtonB = 1002;    // push button, overlaps A when placed so
inline constexpr int kCheckBox = 1003;   // BS_AUTOCHECKBOX
inline constexpr int kAnimation = 1004;  // push button the animation takes over
inline constexpr int kEdit = 1005;
inline constexpr int kEdit2 = 1006;
inline constexpr int kText = 1007;
inline constexpr int kHiddenText = 1008;  // template text without WS_VISIBLE
inline constexpr int kDisabled = 1009;    // push button with WS_DISABLED

inline constexpr WindowStyle kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

inline constexpr std::array kKitItems{
    DialogItemTemplate{kButtonA, DialogItemKind::Button, 4, 4, 20, 10, "A", kPush},
    DialogItemTemplate{kButtonB, DialogItemKind::Button, 30, 4, 20, 10, "B", kPush},
    DialogItemTemplate{kCheckBox, DialogItemKind::Button, 60, 4, 20, 10, "C",
                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    DialogItemTemplate{kAnimation, DialogItemKind::Button, 90, 4, 20, 10, "", kPush},
    DialogItemTemplate{kEdit, DialogItemKind::Edit, 10, 60, 117, 12, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    DialogItemTemplate{kEdit2, DialogItemKind::Edit, 10, 80, 117, 12, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    DialogItemTemplate{kText, DialogItemKind::Static, 140, 60, 40, 8, "template text", WS_CHILD | WS_VISIBLE},
    DialogItemTemplate{kHiddenText, DialogItemKind::Static, 140, 80, 40, 8, "hidden", WS_CHILD},
    DialogItemTemplate{kDisabled, DialogItemKind::Button, 140, 4, 20, 10, "", kPush | WS_DISABLED},
};
// A captioned template, as the main window's is: the kit turns it into a popup.
inline constexpr DialogTemplate kKitTemplate{
    700, 236, 110, WS_CAPTION | WS_SYSMENU | DS_SETFONT, "Kit", "MS Shell Dlg", 8, kKitItems};

// The success dialog's background: 353 x 185, opaque in its middle.
inline constexpr unsigned kBackgroundId = IDB_SUCCESS_BACKGROUND;

// A translucent dialog on the kit's test template whose set-up the test
// gives. Every control is bound; none is registered unless the set-up does.
class CKitDialog : public CTranslucentDialog {
 public:
  explicit CKitDialog(unsigned backgroundId = kBackgroundId) : CTranslucentDialog(&kKitTemplate, backgroundId) {}

  CTranslucentButton m_buttonA;
  CTranslucentButton m_buttonB;
  CTranslucentButton m_checkBox;
  CAniButton m_animation;
  CTranslucentEdit m_edit;
  CTranslucentEdit m_edit2;
  CTranslucentText m_text;
  CTranslucentText m_hiddenText;
  CTranslucentButton m_disabled;
  std::function<void(CKitDialog&)> m_setUp;
  std::vector<int> m_clicked;
  // Every other notification, in order: control id and code.
  std::vector<std::pair<int, UINT>> m_notified;

  using CTranslucentDialog::RegisterButton;
  using CTranslucentDialog::RegisterTranslucentWnd;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kButtonA, m_buttonA);
    DDX_Control(pDX, kButtonB, m_buttonB);
    DDX_Control(pDX, kCheckBox, m_checkBox);
    DDX_Control(pDX, kAnimation, m_animation);
    DDX_Control(pDX, kEdit, m_edit);
    DDX_Control(pDX, kEdit2, m_edit2);
    DDX_Control(pDX, kText, m_text);
    DDX_Control(pDX, kHiddenText, m_hiddenText);
    DDX_Control(pDX, kDisabled, m_disabled);
  }
  void OnInitChildrenWnds() override {
    if (m_setUp) m_setUp(*this);
  }
  bool OnCommand(int id, UINT code) override {
    if (code == BN_CLICKED) m_clicked.push_back(id);
    if (code != BN_CLICKED) m_notified.emplace_back(id, code);
    return CTranslucentDialog::OnCommand(id, code);
  }
};

}  // namespace quellor::test
