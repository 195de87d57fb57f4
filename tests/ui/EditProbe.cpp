// One kit text field in a real top-level window for the X display test of
// the clipboard, the primary selection and the input method. It reports on
// stdout what reached the field:
//   ready                    the window is shown
//   text TEXT                the field's text after each change
//   composition TEXT         the input method's composition (empty: ended)
//   refused maxtext|ascii    input the field refused
//   active 0|1 caret 0|1     the window stopped or became the active one,
//                            and whether the caret shows now
// Escape ends it; so does a minute without one.
#include "platform/WinApp.h"
#include "platform/gtk/GtkBackend.h"
#include "res/ResourceIds.h"
#include "ui/TranslucentDialog.h"
#include "ui/TranslucentEdit.h"

#include <array>
#include <cstdio>
#include <string>

namespace quellor {

namespace {

constexpr int kFieldId = 1001;
constexpr std::array kItems{
    DialogItemTemplate{kFieldId, DialogItemKind::Edit, 20, 40, 117, 12, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP},
};
constexpr DialogTemplate kProbeTemplate{600, 236,   110, WS_POPUP | WS_SYSMENU | DS_SETFONT, "", "MS Shell Dlg",
                                        8,   kItems};
constexpr UINT_PTR kGiveUpTimer = 99;
constexpr int kGaveUp = 99;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

class CProbeEdit : public CTranslucentEdit {
 protected:
  void OnImeComposition(const ImeComposition& composition) override {
    Say("composition " + composition.text);
    CTranslucentEdit::OnImeComposition(composition);
  }
  void OnActivate(UINT state) override {
    CTranslucentEdit::OnActivate(state);
    Say(std::string("active ") + (state == WA_INACTIVE ? "0" : "1") + " caret " + (IsCaretShown() ? "1" : "0"));
  }
};

class CProbeDialog : public CTranslucentDialog {
 public:
  CProbeDialog() : CTranslucentDialog(&kProbeTemplate, IDB_SUCCESS_BACKGROUND) {}

 protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kFieldId, m_field); }
  void OnInitChildrenWnds() override {
    m_field.SetFont("Arial", 14, UnitPixel);
    m_field.SetTextColor(0xFFFFFFFFu);
    m_field.SetLimitText(20);
    m_field.SetInputPurpose(InputPurpose::Email);
    RegisterTranslucentWnd(&m_field);
  }
  bool OnInitDialog() override {
    CTranslucentDialog::OnInitDialog();
    SetWindowText("Quellor edit probe");
    SetTimer(kGiveUpTimer, 60000);
    Say("ready");
    return true;
  }
  void OnTimer(UINT_PTR id) override {
    if (id == kGiveUpTimer) EndDialog(kGaveUp);
  }
  bool OnCommand(int id, UINT code) override {
    if (id == kFieldId && code == EN_CHANGE) Say("text " + m_field.GetText());
    if (id == kFieldId && code == EN_MAXTEXT) Say("refused maxtext");
    if (id == kFieldId && code == EN_REFUSEDTEXT) Say("refused ascii");
    return CTranslucentDialog::OnCommand(id, code);
  }

 private:
  CProbeEdit m_field;
};

}  // namespace

}  // namespace quellor

int main(int argc, char** argv) {
  if (!quellor::UseGtkBackend(&argc, &argv)) return 77;
  quellor::CProbeDialog dialog;
  return dialog.DoModal() == quellor::kGaveUp ? 1 : 0;
}
