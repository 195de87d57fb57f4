// What the Win32 backend tells Microsoft Active Accessibility of a kit
// dialog, on the headless window system: each control as Windows' role,
// states, name, value and default action at the window's DPI, the events
// each change raises, a field's value set as a paste would set it, and the
// ids that stay with their controls. Windows' own side (the COM objects,
// WM_GETOBJECT, NotifyWinEvent) is tested under Wine
// (tests/windows/display/accessibility_display_test.sh).
#include "platform/WindowSystem.h"
#include "platform/win32/Win32Accessible.h"
#include "tests/ui/KitTestDialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quellor::test {
namespace {

// 144 / 96 = 1.5 device pixels to a logical one. The factor is fractional, so odd coordinates land
// on halves and the rounding is put to the test.
constexpr int kDpi150 = 144;
constexpr std::array<unsigned, 5> kClose{IDB_CLOSE_NORMAL, 0, IDB_CLOSE_HOVER, IDB_CLOSE_HOVER, 0};

// One raised event as the tests compare it. The defaulted comparison gives both the equality that
// the expectations use and the ordering that the DPI test sorts by.
struct RaisedEvent {
  unsigned event;
  long objectId;
  long child;
  auto operator<=>(const RaisedEvent&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it in failure messages. The
// event is printed in hexadecimal and the stream is set back to decimal for the two ids.
void PrintTo(const RaisedEvent& raised, std::ostream* out) {
  *out << std::hex << "{0x" << raised.event << std::dec << ", " << raised.objectId << ", " << raised.child << "}";
}

// Stands in for the receiver of the accessible's events and keeps them in the order raised, which
// most expectations below compare exactly.
class CRecordedEvents final : public IAccessibleEventsNative {
 public:
  void RaiseEvent(unsigned event, long objectId, long child) override { m_raised.push_back({event, objectId, child}); }
  // The exchange leaves an empty list behind, so an event is handed out once and does not leak
  // into the next step's expectation.
  std::vector<RaisedEvent> Take() { return std::exchange(m_raised, {}); }

 private:
  std::vector<RaisedEvent> m_raised;
};

// Joins a real kit dialog to an accessible object without a Windows backend between them: the
// headless window system records what the framework reports, and Told() carries it over. A test
// acts on the dialog, calls Told() and compares the events that come back.
class Win32AccessibleTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // Stored before Create() is called, because the dialog runs it while it is being created.
    m_dialog.m_setUp = [](CKitDialog& self) {
      const auto button = [&self](CTranslucentButton& button, int x) {
        button.LoadImageList(kClose);
        PlaceAt(button, x, 20);
        self.RegisterButton(&button);
      };
      button(self.m_buttonA, 10);
      self.m_buttonB.SetAccessibleRole(AccessibleRole::Link);
      button(self.m_buttonB, 60);
      button(self.m_disabled, 110);
      self.m_animation.LoadImageList({IDB_DETECTING_1, IDB_DETECTING_2, IDB_DETECTING_3});
      PlaceAt(self.m_animation, 130, 120);
      // Starts hidden so that the tests can check both that hit testing passes it by and that
      // showing it makes it found.
      self.m_animation.ShowWindow(SW_HIDE);
      self.m_animation.SetAccessibleRole(AccessibleRole::Animation);
      self.m_animation.SetAccessibleName("正在检测");
      self.RegisterTranslucentWnd(&self.m_animation);
      for (CTranslucentEdit* edit : {&self.m_edit, &self.m_edit2}) {
        edit->SetFont("Arial", 14, UnitPixel);
        // Eleven characters is the limit that the value test relies on: an eleven-digit number
        // fits and a twelve-digit one is refused.
        edit->SetLimitText(11);
        self.RegisterTranslucentWnd(edit);
      }
      self.m_edit.SetAccessibleName("手机号码");
      self.m_text.SetWindowText("处理器：赛扬");
      self.RegisterTranslucentWnd(&self.m_text);
      // The set-up neither shows nor hides this text. It starts hidden by the dialog template, and
      // the tests show it as a prompt.
      self.m_hiddenText.SetWindowText("请输入您的手机号码后再提交");
      self.m_hiddenText.SetAccessibleRole(AccessibleRole::Alert);
      self.RegisterTranslucentWnd(&self.m_hiddenText);
    };
    ASSERT_TRUE(m_dialog.Create());
    // Built after Create() because it needs the window's handle, which is why the member is an
    // optional.
    m_accessible.emplace(m_dialog.m_hWnd, m_events, kDpi150);
    // The result is dropped: this uses up the reports made during creation, so a test's first
    // Told() returns just what that test caused.
    Told();
  }

  // What the framework told the window's backend since the last call goes
  // to the accessible, the caret first (a field places it before it
  // reports its change); the events raised meanwhile.
  std::vector<RaisedEvent> Told() {
    const HeadlessWindowState& state = *Headless().State(m_dialog);
    std::optional<CRect> caret;
    if (state.textInput) caret = state.textInput->caret;
    // Compared with the caret last passed on, so an unmoved caret raises nothing. An empty
    // optional stands for no text input, which makes gaining or losing a caret a change as well.
    if (caret != m_fedCaret) {
      m_fedCaret = caret;
      m_accessible->CaretChanged(caret);
    }
    // The index is a member and goes on from the last call, since the headless record keeps
    // growing; a report is therefore passed on once.
    for (; m_fed < state.accessibleChanges.size(); ++m_fed)
      m_accessible->Changed(state.accessibleChanges[m_fed].first, state.accessibleChanges[m_fed].second);
    return m_events.Take();
  }
  long IdOf(const CWnd& control) {
    // The two lists are paired by position: the framework's child windows and the accessible's ids
    // must have the same order. If their lengths differ the pairing means nothing and the result
    // is -1, as it is for a control that is not among the children.
    const std::vector<HWND> windows = AccessibleChildren(m_dialog.m_hWnd);
    const std::vector<long> ids = m_accessible->Children();
    const auto at = std::find(windows.begin(), windows.end(), control.m_hWnd);
    return at != windows.end() && windows.size() == ids.size() ? ids[static_cast<std::size_t>(at - windows.begin())]
                                                               : -1;
  }
  AccessibleItemNative Item(const CWnd& control) {
    AccessibleItemNative item;
    // A failed description is recorded as a test failure, but the item is returned anyway, so the
    // caller's comparisons still run.
    EXPECT_TRUE(m_accessible->Describe(IdOf(control), item));
    return item;
  }
  // The id is looked up at the time of the call, so the control must still be a child of the
  // dialog then.
  RaisedEvent On(const CWnd& control, unsigned event) { return {event, kWindowsObjectClient, IdOf(control)}; }
  static RaisedEvent OnCaret(unsigned event) { return {event, kWindowsObjectCaret, kWindowsChildSelf}; }
  // Clicks the middle of the control as a user would, so the focus moves by the framework's own
  // handling of the mouse.
  void Focus(CWnd& control) { Headless().Click(m_dialog, ControlRect(control).CenterPoint()); }

  CKitDialog m_dialog;
  CRecordedEvents m_events;
  std::optional<CWin32Accessible> m_accessible;
  // How many of the recorded changes have been passed to the accessible so far.
  std::size_t m_fed = 0;
  std::optional<CRect> m_fedCaret;
};

TEST(AccessibleItemTest, EachRoleHasWindowsRoleStatesAndDefaultAction) {
  struct Row {
    const char* what;
    AccessibleDescription description;
    long role;
    long state;
    const char* defaultAction;
  };
  // Starts from a visible, enabled control and lets the row alter just what it is about, so an
  // unavailable or invisible state in the table comes from that row's own change.
  const auto described = [](AccessibleRole role, auto change) {
    AccessibleDescription description;
    description.role = role;
    description.visible = description.enabled = true;
    change(description);
    return description;
  };
  const auto same = [](AccessibleDescription&) {};
  const Row rows[] = {
      {"the main window", described(AccessibleRole::Frame, same), kWindowsRoleClient, 0, ""},
      {"a dialog", described(AccessibleRole::Dialog, same), kWindowsRoleDialog, 0, ""},
      {"a button with the focus",
       described(AccessibleRole::PushButton, [](auto& d) { d.clickable = d.focusable = d.focused = true; }),
       kWindowsRolePushButton, kWindowsStateFocusable | kWindowsStateFocused, "按下"},
      {"a disabled button",
       described(AccessibleRole::PushButton, [](auto& d) { d.clickable = true, d.enabled = false; }),
       kWindowsRolePushButton, kWindowsStateUnavailable, "按下"},
      {"a link", described(AccessibleRole::Link, [](auto& d) { d.clickable = d.focusable = true; }), kWindowsRoleLink,
       kWindowsStateFocusable | kWindowsStateLinked, "跳转"},
      {"a field", described(AccessibleRole::Entry, [](auto& d) { d.editable = d.focusable = true; }), kWindowsRoleText,
       kWindowsStateFocusable, ""},
      {"a read-only field", described(AccessibleRole::Entry, [](auto& d) { d.focusable = true; }), kWindowsRoleText,
       kWindowsStateFocusable | kWindowsStateReadOnly, ""},
      {"a label", described(AccessibleRole::Label, same), kWindowsRoleStaticText, kWindowsStateReadOnly, ""},
      {"a hidden prompt", described(AccessibleRole::Alert, [](auto& d) { d.visible = false; }), kWindowsRoleAlert,
       kWindowsStateReadOnly | kWindowsStateInvisible, ""},
      {"the animation shown", described(AccessibleRole::Animation, same), kWindowsRoleAnimation, kWindowsStateAnimated,
       ""},
      {"the animation hidden", described(AccessibleRole::Animation, [](auto& d) { d.visible = false; }),
       kWindowsRoleAnimation, kWindowsStateInvisible, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The second argument says that the window has the keyboard, which the focused button's row
    // needs to get its focused state. At 96 DPI logical and device pixels are the same.
    const AccessibleItemNative item = AccessibleItemOf(row.description, true, 96);
    EXPECT_EQ(item.role, row.role);
    EXPECT_EQ(item.state, row.state);
    EXPECT_EQ(item.defaultAction, row.defaultAction);
    // An entry has a value even when it is empty or read-only; the other roles in the table have
    // none, whatever their state.
    EXPECT_EQ(item.hasValue, row.description.role == AccessibleRole::Entry);
  }
  // The third row is the button with the focus. Described again for a window without the keyboard,
  // it loses the focused state and stays focusable.
  AccessibleDescription focused = rows[2].description;
  EXPECT_EQ(AccessibleItemOf(focused, false, 96).state, kWindowsStateFocusable)
      << "no control is focused while its window has not the keyboard";
}

TEST_F(Win32AccessibleTest, ChildrenAreTheControlsWithTheirNamesValuesAndPlacesAtTheDpi) {
  EXPECT_EQ(m_accessible->Children().size(), AccessibleChildren(m_dialog.m_hWnd).size());
  // The edges are scaled, and the size is their difference: the right edge 47 becomes 70.5 and
  // rounds to 71, and 71 - 15 gives the width 56. The bottom edge 57 becomes 85.5, then 86, and 86
  // - 30 gives the height 56.
  const AccessibleItemNative a = Item(m_dialog.m_buttonA);
  EXPECT_EQ(a.name, "A") << "the caption that the kit cleared for drawing";
  // Client pixels (10, 20) to (47, 57) at 150 %, each edge to the nearest.
  EXPECT_EQ(std::vector({a.left, a.top, a.width, a.height}), std::vector({15, 30, 56, 56}));
  EXPECT_EQ(Item(m_dialog.m_edit).name, "手机号码");
  EXPECT_TRUE(Item(m_dialog.m_edit).hasValue);
  EXPECT_EQ(Item(m_dialog.m_text).name, "处理器：赛扬");
  // A hidden control stays in the list and is described as invisible, so its id remains valid
  // while it is hidden.
  EXPECT_EQ(Item(m_dialog.m_hiddenText).state, kWindowsStateReadOnly | kWindowsStateInvisible);
  // This control is not registered with the dialog. The mask picks out the one state that matters
  // here and leaves the others open.
  EXPECT_EQ(Item(m_dialog.m_checkBox).state & kWindowsStateInvisible, kWindowsStateInvisible)
      << "a control the dialog does not draw";

  AccessibleItemNative self;
  ASSERT_TRUE(m_accessible->Describe(kWindowsChildSelf, self));
  EXPECT_EQ(self.role, kWindowsRoleDialog);
  EXPECT_EQ(std::vector({self.left, self.top, self.width, self.height}), std::vector({0, 0, 530, 278}))
      << "the client area, 353 x 185 logical pixels";
  // Focusable but not focused, since the window has not been given the keyboard in this test.
  EXPECT_EQ(self.state, kWindowsStateFocusable);

  // Hit testing goes by the same device pixels, and past what is hidden.
  EXPECT_EQ(m_accessible->ChildAt(15, 30), IdOf(m_dialog.m_buttonA));
  // The last device pixel inside the button: its right and bottom edges, 71 and 86, are themselves
  // outside. The next check steps one pixel to the left of the first column.
  EXPECT_EQ(m_accessible->ChildAt(70, 85), IdOf(m_dialog.m_buttonA));
  EXPECT_EQ(m_accessible->ChildAt(14, 30), kWindowsChildSelf);
  // The animation's corner (130, 120) scales to (195, 180), so this point lies five pixels inside
  // it.
  EXPECT_EQ(m_accessible->ChildAt(200, 185), kWindowsChildSelf) << "the hidden animation is not there";
  // No Told() follows before the next hit test, so ChildAt must go by the control's present
  // visibility and not wait for a report.
  m_dialog.m_animation.ShowWindow(SW_SHOW);
  EXPECT_EQ(m_accessible->ChildAt(200, 185), IdOf(m_dialog.m_animation));
}

TEST_F(Win32AccessibleTest, EachChangeRaisesTheEventsWindowsOwnControlsRaise) {
  Focus(m_dialog.m_edit);
  // The click did move the framework's focus to the field. The accessible holds that back until
  // the window has the keyboard, and the first step below then reports it.
  EXPECT_EQ(Told(), std::vector<RaisedEvent>()) << "no focus before the window has the keyboard";
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<RaisedEvent> raised;
  };
  // The steps build on one another: each starts from the state the one before left, so their order
  // matters. The expected events are computed here, before any step runs, which works because a
  // control's id does not change in the meantime.
  const Step steps[] = {
      {"the window takes the keyboard: its field is focused, the caret shown",
       [&] { m_accessible->KeyboardFocusChanged(true); },
       {On(m_dialog.m_edit, kWindowsEventFocus), OnCaret(kWindowsEventShow)}},
      {"a digit typed: the caret moves, the value changes, and the selection",
       [&] { Headless().TypeText(m_dialog, "1"); },
       {OnCaret(kWindowsEventLocationChange), On(m_dialog.m_edit, kWindowsEventValueChange),
        On(m_dialog.m_edit, kWindowsEventTextSelectionChanged)}},
      {"Home: the caret and the selection",
       [&] { Headless().PressKey(m_dialog, VK_HOME); },
       {OnCaret(kWindowsEventLocationChange), On(m_dialog.m_edit, kWindowsEventTextSelectionChanged)}},
      {"Tab: the field loses the focus, the next one gains it",
       [&] { Headless().PressKey(m_dialog, VK_TAB); },
       {OnCaret(kWindowsEventLocationChange), On(m_dialog.m_edit, kWindowsEventStateChange),
        On(m_dialog.m_edit2, kWindowsEventFocus)}},
      {"a prompt shown: shown, and an alert",
       [&] { m_dialog.m_hiddenText.ShowWindow(SW_SHOW); },
       {On(m_dialog.m_hiddenText, kWindowsEventShow), On(m_dialog.m_hiddenText, kWindowsEventAlert)}},
      {"a label's new text: its name",
       [&] { m_dialog.m_text.SetWindowText("处理器：酷睿"); },
       {On(m_dialog.m_text, kWindowsEventNameChange)}},
      {"the same report again: nothing", [&] { NotifyAccessible(m_dialog.m_text.m_hWnd, AccessibleChange::Text); }, {}},
      {"the animation's frames: nothing", [&] { Headless().AdvanceClock(1000); }, {}},
      {"a button disabled: its state",
       [&] { m_dialog.m_buttonA.EnableWindow(false); },
       {On(m_dialog.m_buttonA, kWindowsEventStateChange)}},
      {"a button moved: its place",
       [&] { PlaceAt(m_dialog.m_buttonA, 12, 20); },
       {On(m_dialog.m_buttonA, kWindowsEventLocationChange)}},
      {"the prompt hidden",
       [&] { m_dialog.m_hiddenText.ShowWindow(SW_HIDE); },
       {On(m_dialog.m_hiddenText, kWindowsEventHide)}},
      {"the window loses the keyboard: the field's state, the caret hidden",
       [&] { m_accessible->KeyboardFocusChanged(false); },
       {On(m_dialog.m_edit2, kWindowsEventStateChange), OnCaret(kWindowsEventHide)}},
      {"the window hidden: nothing it does is told",
       [&] {
         m_dialog.ShowWindow(SW_HIDE);
         m_dialog.m_text.SetWindowText("处理器：奔腾");
         // This showing is not told, but it does count: the last step hides the prompt again and
         // must raise a hide event for it.
         m_dialog.m_hiddenText.ShowWindow(SW_SHOW);
       },
       {}},
      {"shown again and given the keyboard, as Windows activates a window it shows: Windows tells of the "
       "window, which tells of its focused field and caret alone",
       [&] {
         m_dialog.ShowWindow(SW_SHOW);
         // This call reaches the accessible at once, while whatever ShowWindow reported waits for
         // Told() after the step. The expected list shows that neither the showing nor the changes
         // made while hidden are told afterwards.
         m_accessible->KeyboardFocusChanged(true);
       },
       {On(m_dialog.m_edit2, kWindowsEventFocus), OnCaret(kWindowsEventShow)}},
      {"and then as before",
       [&] { m_dialog.m_hiddenText.ShowWindow(SW_HIDE); },
       {On(m_dialog.m_hiddenText, kWindowsEventHide)}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // Compares the whole list in order, so a missing, extra or misplaced event fails the step that
    // caused it.
    EXPECT_EQ(Told(), step.raised);
  }
}

TEST_F(Win32AccessibleTest, TheWindowsNameDescriptionAndDpiChangesAreTold) {
  m_dialog.SetAccessibleDescription("提交失败");
  // A change of the window itself is raised for the client object with the self id, where a
  // control's change carries that control's id.
  const RaisedEvent description{kWindowsEventDescriptionChange, kWindowsObjectClient, kWindowsChildSelf};
  EXPECT_EQ(Told(), std::vector({description}));
  m_dialog.SetWindowText("Quellor");
  const RaisedEvent name{kWindowsEventNameChange, kWindowsObjectClient, kWindowsChildSelf};
  EXPECT_EQ(Told(), std::vector({name}));
  // At 100 % every shown control and the window are elsewhere on the screen.
  m_accessible->SetDpi(96);
  // Taken straight from the recorder: SetDpi raises its events directly, and the framework has no
  // change for Told() to pass on.
  std::vector<RaisedEvent> moved = m_events.Take();
  std::vector<RaisedEvent> expected;
  // The casts give the list one element type, without which the compiler could not deduce it from
  // the different control classes.
  for (const CWnd* control : {static_cast<CWnd*>(&m_dialog.m_buttonA), static_cast<CWnd*>(&m_dialog.m_buttonB),
                              static_cast<CWnd*>(&m_dialog.m_disabled), static_cast<CWnd*>(&m_dialog.m_animation),
                              static_cast<CWnd*>(&m_dialog.m_checkBox), static_cast<CWnd*>(&m_dialog.m_edit),
                              static_cast<CWnd*>(&m_dialog.m_edit2), static_cast<CWnd*>(&m_dialog.m_text),
                              static_cast<CWnd*>(&m_dialog.m_hiddenText)})
    expected.push_back(On(*control, kWindowsEventLocationChange));
  // Both lists are sorted because the order in which the controls are told is not part of this
  // check.
  std::sort(moved.begin(), moved.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(moved, expected) << "every control, shown or not";
  // Back to the logical 10 from the 15 that it had at 150 %, so the descriptions follow the new
  // DPI too.
  EXPECT_EQ(Item(m_dialog.m_buttonA).left, 10);
}

TEST_F(Win32AccessibleTest, AFieldsValueIsSetAsAPasteWouldSetIt) {
  // A row prepares the field, sets the value and states both the result and the text found
  // afterwards. A null text marks a control that has no value to compare.
  struct Row {
    const char* what;
    std::function<void()> before;
    CWnd* control;
    const char* value;
    AccessibleValueResult result;
    const char* after;
  };
  const auto nothing = [] {};
  // The rows share one dialog and run in order. The refused and read-only rows expect 13900139000
  // because the second row put it there, and a field once made read-only or disabled stays so,
  // which is why those rows come after the ones that write to it.
  const Row rows[] = {
      {"a number", nothing, &m_dialog.m_edit, "13800138000", AccessibleValueResult::Done, "13800138000"},
      {"cleaned as a paste is", nothing, &m_dialog.m_edit, " 13900139000\n", AccessibleValueResult::Done,
       "13900139000"},
      {"the empty text", nothing, &m_dialog.m_edit2, "", AccessibleValueResult::Done, ""},
      {"longer than the field takes: refused whole", nothing, &m_dialog.m_edit, "139001390001",
       AccessibleValueResult::Refused, "13900139000"},
      {"not ASCII: refused", nothing, &m_dialog.m_edit, "一三九", AccessibleValueResult::Refused, "13900139000"},
      {"a read-only field", [&] { m_dialog.m_edit.SetReadOnly(true); }, &m_dialog.m_edit, "1",
       AccessibleValueResult::ReadOnly, "13900139000"},
      {"a disabled field", [&] { m_dialog.m_edit2.EnableWindow(false); }, &m_dialog.m_edit2, "1",
       AccessibleValueResult::ReadOnly, ""},
      {"a label", nothing, &m_dialog.m_text, "1", AccessibleValueResult::NoValue, nullptr},
      {"a button", nothing, &m_dialog.m_buttonA, "1", AccessibleValueResult::NoValue, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.before();
    // The id is looked up anew for the row, and the result is checked before the text, so a
    // refusal that still altered the field would show up below.
    EXPECT_EQ(m_accessible->SetValue(IdOf(*row.control), row.value), row.result);
    const AccessibleItemNative item = Item(*row.control);
    if (row.after != nullptr) {
      EXPECT_EQ(item.value, row.after);
    }
  }
  EXPECT_EQ(m_accessible->SetValue(kWindowsChildSelf, "1"), AccessibleValueResult::NoValue);
  // An id that belongs to no control gets the same answer as one without a value, not an error of
  // its own.
  EXPECT_EQ(m_accessible->SetValue(999, "1"), AccessibleValueResult::NoValue);
}

TEST_F(Win32AccessibleTest, TheDefaultActionClicksAndTheFocusMovesAsTheKeysWould) {
  ASSERT_TRUE(m_accessible->DoDefaultAction(IdOf(m_dialog.m_buttonA)));
  EXPECT_EQ(m_dialog.m_clicked, std::vector<int>()) << "the click runs from the message queue";
  // Runs the posted click. Returning before the click is handled means the caller is not kept
  // waiting by whatever the button's handler does.
  CWindowSystem::Get().DispatchPosted();
  EXPECT_EQ(m_dialog.m_clicked, std::vector({kButtonA}));
  // A disabled button, a label and the window itself all turn the action down, so the caller
  // learns at once that no click will follow.
  EXPECT_FALSE(m_accessible->DoDefaultAction(IdOf(m_dialog.m_disabled)));
  EXPECT_FALSE(m_accessible->DoDefaultAction(IdOf(m_dialog.m_text)));
  EXPECT_FALSE(m_accessible->DoDefaultAction(kWindowsChildSelf));

  EXPECT_EQ(m_accessible->FocusedChild(), -1) << "the window has not the keyboard";
  m_accessible->KeyboardFocusChanged(true);
  ASSERT_TRUE(m_accessible->Focus(IdOf(m_dialog.m_edit2)));
  // Asked of the window system and not of the accessible, to show that the framework's own focus
  // moved.
  EXPECT_EQ(CWindowSystem::Get().Focus(), m_dialog.m_edit2.m_hWnd);
  EXPECT_EQ(m_accessible->FocusedChild(), IdOf(m_dialog.m_edit2));
  EXPECT_FALSE(m_accessible->Focus(IdOf(m_dialog.m_text))) << "a label takes no focus";
  EXPECT_FALSE(m_accessible->Focus(IdOf(m_dialog.m_checkBox))) << "nor a control the dialog does not draw";
}

TEST_F(Win32AccessibleTest, TheCaretIsWhereTheFieldsCaretIsAtTheDpi) {
  // With no field focused there is no caret to place, and it is described as invisible.
  EXPECT_EQ(m_accessible->DescribeCaret().state, kWindowsStateInvisible);
  m_accessible->KeyboardFocusChanged(true);
  Focus(m_dialog.m_edit);
  // Carries the field's caret over to the accessible. Without it m_fedCaret would still be empty
  // and the caret would still be described as invisible.
  Told();
  const AccessibleItemNative caret = m_accessible->DescribeCaret();
  EXPECT_EQ(caret.role, kWindowsRoleCaret);
  EXPECT_EQ(caret.state, 0);
  ASSERT_TRUE(m_fedCaret.has_value());
  EXPECT_EQ(caret.left, static_cast<int>(std::lround(m_fedCaret->left * 1.5)));
  EXPECT_EQ(caret.top, static_cast<int>(std::lround(m_fedCaret->top * 1.5)));
  // A caret is very thin, so only a lower bound is checked here; the exact scaling follows with a
  // rectangle of known size.
  EXPECT_GE(caret.width, 1);
  // Fed by hand for round numbers: left 20 becomes 30 and right 21 becomes 31.5, then 32, which
  // gives the width 2. Top 30 becomes 45 and bottom 46 becomes 69, which gives the height 24.
  m_accessible->CaretChanged(CRect(20, 30, 21, 46));
  EXPECT_EQ(std::vector({m_accessible->DescribeCaret().left, m_accessible->DescribeCaret().top,
                         m_accessible->DescribeCaret().width, m_accessible->DescribeCaret().height}),
            std::vector({30, 45, 2, 24}));
}

TEST_F(Win32AccessibleTest, IdsStayWithTheirControlsWhenTheOrderChangesAndAControlGoes) {
  const long text = IdOf(m_dialog.m_text);
  const long edit = IdOf(m_dialog.m_edit);
  const std::vector<long> before = m_accessible->Children();
  // The children are listed by where they stand, and the corner comes before the buttons, which
  // begin at y = 20. The label therefore moves to the front, and the reorder is told before the
  // label's own new place.
  PlaceAt(m_dialog.m_text, 0, 0);
  const RaisedEvent reorder{kWindowsEventReorder, kWindowsObjectClient, kWindowsChildSelf};
  EXPECT_EQ(Told(), std::vector({reorder, On(m_dialog.m_text, kWindowsEventLocationChange)}));
  const std::vector<long> after = m_accessible->Children();
  EXPECT_EQ(after.front(), text) << "read first now";
  // Compared as sets, so the same ids must be there while their order is free to differ.
  EXPECT_EQ(std::set(before.begin(), before.end()), std::set(after.begin(), after.end()));
  EXPECT_EQ(IdOf(m_dialog.m_text), text);

  // The id was saved earlier because IdOf cannot find a control that is gone. The window is told
  // of a reorder, and the old id must answer as unknown, not lead to another control.
  m_dialog.m_edit.DestroyWindow();
  EXPECT_EQ(Told(), std::vector({reorder}));
  AccessibleItemNative item;
  EXPECT_FALSE(m_accessible->Describe(edit, item));
  EXPECT_EQ(m_accessible->SetValue(edit, "1"), AccessibleValueResult::NoValue);
  EXPECT_EQ(m_accessible->Children().size(), before.size() - 1);
}

}  // namespace
}  // namespace quellor::test
