#pragma once

#include "platform/Dialog.h"
#include "platform/headless/HeadlessDriver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quellor::test {

// Template ids that TestTemplate knows.
inline constexpr int kTestDialogId = 500;   // buttons, edits, a static; kDefaultButtonId is the default
inline constexpr int kPlainDialogId = 501;  // one edit (kEditId), no default button
inline constexpr int kMissingDialogId = 999;

// Control ids of template 500. They belong to these tests alone, whatever
// the program's own templates number their controls.
inline constexpr int kPushButtonId = 1001;
inline constexpr int kEditId = 1002;
inline constexpr int kStaticId = 1003;
inline constexpr int kDisabledButtonId = 1004;
inline constexpr int kDefaultButtonId = 1005;
inline constexpr int kSecondEditId = 1006;

// Pixel rectangles of the controls of template 500 (dialog units by the
// fixed rule).
inline constexpr CRect kButtonRect{15, 16, 90, 39};      // kPushButtonId at 10,10 50x14
inline constexpr CRect kEditRect{15, 49, 135, 69};       // kEditId at 10,30 80x12
inline constexpr CRect kStaticRect{15, 81, 135, 94};     // kStaticId at 10,50 80x8
inline constexpr CRect kDisabledRect{150, 16, 225, 39};  // kDisabledButtonId
inline constexpr CRect kDefaultRect{150, 49, 225, 72};   // kDefaultButtonId

CPoint Inside(const CRect& rect);

// The tests' own dialog templates by id; nullptr for any other id.
const DialogTemplate* TestTemplate(int id);

// A window object that writes every message it gets into a m_log, then runs
// the default processing unless told not to. Tracks the mouse the way the
// image button does: hover and leave, armed on the first move.
class CProbe : public CWnd {
 public:
  std::vector<std::string> m_log;
  bool m_defaultProcessing = true;
  bool m_tracking = false;
  std::uint32_t m_hoverTime = 1;
  HCURSOR m_cursor = nullptr;
  WindowStyle m_styleAtSubclass = 0;

  void PreSubclassWindow() override;

 protected:
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseHover(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  bool OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnChar(UINT character, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  void OnEnable(bool enable) override;
  void OnTimer(UINT_PTR id) override;
};

// A dialog on template 500 or 501 with probes bound to its controls, a
// command table, a hook for set-up and one for m_commands.
class CTestDialog : public CDialog {
 public:
  explicit CTestDialog(int templateId = kTestDialogId) : CDialog(TestTemplate(templateId)) {}

  CProbe m_button;    // kPushButtonId
  CProbe m_edit;      // kEditId
  CProbe m_static;    // kStaticId
  CProbe m_disabled;  // kDisabledButtonId
  CProbe m_edit2;     // kSecondEditId
  std::vector<std::string> m_log;
  std::vector<int> m_commands;
  std::vector<MSG> m_preTranslated;
  std::vector<UINT_PTR> m_timers;
  bool m_swallowEnterAndEscape = false;
  bool m_dragOnPress = true;
  int m_createResult = 0;
  std::function<void(CTestDialog&)> m_onInit;
  std::function<void(CTestDialog&, int)> m_onCommand;
  std::function<void(CTestDialog&, UINT_PTR)> m_onTimer;

  using CDialog::EndDialog;

 protected:
  int OnCreate() override;
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  bool PreTranslateMessage(MSG* pMsg) override;
  std::span<const CommandEntry> GetCommandTable() const override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnTimer(UINT_PTR id) override;
  void OnCancel() override;

 private:
  void OnButtonClicked();
  void OnDefaultClicked();
};

// Every test starts with a fresh headless window system.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { m_headless = &UseHeadlessDriver(); }
  CHeadlessDriver& Headless() { return *m_headless; }

 private:
  CHeadlessDriver* m_headless = nullptr;
};

}  // namespace quellor::test
