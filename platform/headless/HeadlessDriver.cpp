#include "platform/headless/HeadlessDriver.h"

#include "platform/Utf8.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <utility>

namespace quellor {

CHeadlessDriver::CHeadlessDriver(CHeadlessBackend& backend) : m_backend(backend) {
  m_backend.SetIdleStep([this] { return RunStep(); });
  m_backend.SetMessageBoxHandler([this](HWND, std::string_view text, std::string_view caption, UINT type) {
    return AnswerMessageBox(text, caption, type);
  });
}

bool CHeadlessDriver::RunStep() {
  if (m_steps.empty()) return false;
  auto step = std::move(m_steps.front());
  m_steps.pop_front();
  step();
  return true;
}

int CHeadlessDriver::AnswerMessageBox(std::string_view text, std::string_view caption, UINT type) {
  m_messageBoxes.push_back({std::string(text), std::string(caption), type});
  if (!m_answers.empty()) {
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  return CHeadlessBackend::DefaultAnswer(type);
}

HWND CHeadlessDriver::TopLevelAt(CWnd& window, CPoint point, CPoint* topLevelPoint) const {
  HWND handle = window.GetSafeHwnd();
  if (!CWindowSystem::Get().IsWindow(handle)) return nullptr;
  HWND topLevel = handle->TopLevel();
  *topLevelPoint = handle->ScreenOrigin() + point - topLevel->ScreenOrigin();
  return topLevel;
}

void CHeadlessDriver::MouseMove(CWnd& window, CPoint point, UINT modifiers) {
  CPoint client;
  if (HWND topLevel = TopLevelAt(window, point, &client))
    CWindowSystem::Get().Input().PointerMove(topLevel, client, modifiers);
}

void CHeadlessDriver::MouseDown(CWnd& window, CPoint point, UINT modifiers) {
  CPoint client;
  if (HWND topLevel = TopLevelAt(window, point, &client)) {
    CWindowSystem::Get().Input().PointerButton(topLevel, client, true, modifiers);
  }
}

void CHeadlessDriver::MouseUp(CWnd& window, CPoint point, UINT modifiers) {
  CPoint client;
  if (HWND topLevel = TopLevelAt(window, point, &client)) {
    CWindowSystem::Get().Input().PointerButton(topLevel, client, false, modifiers);
  }
}

void CHeadlessDriver::CloseFromDesktop(CWnd& window) {
  if (CWindowSystem::Get().IsWindow(window.m_hWnd)) CWindowSystem::Get().CloseFromDesktop(window.m_hWnd->TopLevel());
}

void CHeadlessDriver::Click(CWnd& window, CPoint point) {
  // Resolve the top-level first: the click may end the dialog.
  CPoint client;
  HWND topLevel = TopLevelAt(window, point, &client);
  if (topLevel == nullptr) return;
  CInputRouter& input = CWindowSystem::Get().Input();
  input.PointerMove(topLevel, client, 0);
  input.PointerButton(topLevel, client, true, 0);
  input.PointerButton(topLevel, client, false, 0);
}

void CHeadlessDriver::DoubleClick(CWnd& window, CPoint point) {
  Click(window, point);
  CPoint client;
  HWND topLevel = TopLevelAt(window, point, &client);
  if (topLevel == nullptr) return;
  CInputRouter& input = CWindowSystem::Get().Input();
  input.PointerButton(topLevel, client, true, 0);
  input.PointerDoubleClick(topLevel, client, 0);
  input.PointerButton(topLevel, client, false, 0);
}

void CHeadlessDriver::TripleClick(CWnd& window, CPoint point) {
  DoubleClick(window, point);
  Click(window, point);
}

void CHeadlessDriver::RightClick(CWnd& window, CPoint point) {
  CPoint client;
  HWND topLevel = TopLevelAt(window, point, &client);
  if (topLevel == nullptr) return;
  CInputRouter& input = CWindowSystem::Get().Input();
  input.PointerMove(topLevel, client, 0);
  input.RightButton(topLevel, client, true, 0);
  input.RightButton(topLevel, client, false, 0);
}

bool CHeadlessDriver::DropText(CWnd& window, CPoint point, std::string_view utf8) {
  CPoint client;
  HWND topLevel = TopLevelAt(window, point, &client);
  return topLevel != nullptr && CWindowSystem::Get().Input().DropText(topLevel, client, std::string(utf8));
}

void CHeadlessDriver::SetActive(CWnd& window, bool active) {
  CPoint unused;
  HWND topLevel = TopLevelAt(window, {}, &unused);
  HeadlessWindowState* state = topLevel != nullptr ? m_backend.WindowState(topLevel) : nullptr;
  if (state == nullptr || state->active == active) return;
  state->active = active;
  CWindowSystem::Get().TopLevelActivated(topLevel, active);
}

const HeadlessWindowState::Menu* CHeadlessDriver::Menu(const CWnd& window) const {
  const HeadlessWindowState* state = State(window);
  return state != nullptr && state->menu ? &*state->menu : nullptr;
}

bool CHeadlessDriver::ChooseMenuItem(CWnd& window, std::string_view text) {
  const HeadlessWindowState* shown = State(window);
  if (shown == nullptr || !shown->menu) return false;
  HeadlessWindowState::Menu menu = *shown->menu;
  DismissMenu(window);
  for (const PopupMenuItem& item : menu.items) {
    std::string plain = item.text;
    std::erase(plain, '&');
    if (item.id == 0 || plain != text) continue;
    if (!item.enabled) return false;
    CWindowSystem& system = CWindowSystem::Get();
    system.Post(menu.owner, WM_COMMAND, MakeCommandParam(item.id, 0), 0);
    system.DispatchPosted();
    return true;
  }
  return false;
}

void CHeadlessDriver::DismissMenu(CWnd& window) {
  CPoint unused;
  HWND topLevel = TopLevelAt(window, {}, &unused);
  if (HeadlessWindowState* state = topLevel != nullptr ? m_backend.WindowState(topLevel) : nullptr) state->menu.reset();
}

void CHeadlessDriver::MiddleClick(CWnd& window, CPoint point) {
  CPoint client;
  HWND topLevel = TopLevelAt(window, point, &client);
  if (topLevel == nullptr) return;
  CInputRouter& input = CWindowSystem::Get().Input();
  input.PointerMove(topLevel, client, 0);
  input.MiddleButton(topLevel, client, true, 0);
  input.MiddleButton(topLevel, client, false, 0);
}

void CHeadlessDriver::MouseLeave(CWnd& window) {
  CPoint client;
  if (HWND topLevel = TopLevelAt(window, {}, &client)) CWindowSystem::Get().Input().PointerLeave(topLevel);
}

namespace {

char32_t TypedCharacter(UINT virtualKey, UINT modifiers) {
  const bool shift = (modifiers & kModifierShift) != 0;
  if (virtualKey >= 'A' && virtualKey <= 'Z') return shift ? virtualKey : virtualKey - 'A' + 'a';
  if (virtualKey >= '0' && virtualKey <= '9') return virtualKey;
  if (virtualKey == VK_SPACE) return U' ';
  return 0;
}

}  // namespace

void CHeadlessDriver::KeyDown(CWnd& window, UINT virtualKey, UINT modifiers) {
  CPoint unused;
  if (HWND topLevel = TopLevelAt(window, {}, &unused)) {
    CWindowSystem::Get().Input().Key(topLevel, virtualKey, modifiers, TypedCharacter(virtualKey, modifiers), true);
  }
}

void CHeadlessDriver::KeyUp(CWnd& window, UINT virtualKey, UINT modifiers) {
  CPoint unused;
  if (HWND topLevel = TopLevelAt(window, {}, &unused)) {
    CWindowSystem::Get().Input().Key(topLevel, virtualKey, modifiers, 0, false);
  }
}

void CHeadlessDriver::PressKey(CWnd& window, UINT virtualKey, UINT modifiers) {
  CPoint unused;
  HWND topLevel = TopLevelAt(window, {}, &unused);
  if (topLevel == nullptr) return;
  CInputRouter& input = CWindowSystem::Get().Input();
  input.Key(topLevel, virtualKey, modifiers, TypedCharacter(virtualKey, modifiers), true);
  input.Key(topLevel, virtualKey, modifiers, 0, false);
}

void CHeadlessDriver::TypeText(CWnd& window, std::string_view utf8) {
  CPoint unused;
  if (HWND topLevel = TopLevelAt(window, {}, &unused))
    CWindowSystem::Get().Input().Characters(topLevel, DecodeUtf8(utf8));
}

void CHeadlessDriver::Compose(CWnd& window, std::string_view utf8) {
  CPoint unused;
  if (HWND topLevel = TopLevelAt(window, {}, &unused)) {
    CWindowSystem::Get().Input().Composition(topLevel, ImeComposition{std::string(utf8), utf8.size()});
  }
}

void CHeadlessDriver::MoveByWindowManager(CWnd& window, CPoint screenPosition) {
  CPoint unused;
  HWND topLevel = TopLevelAt(window, {}, &unused);
  if (topLevel == nullptr) return;
  if (HeadlessWindowState* state = m_backend.WindowState(topLevel)) state->position = screenPosition;
  CWindowSystem::Get().TopLevelMoved(topLevel, screenPosition);
}

void CHeadlessDriver::SetScaleFactor(int scale) {
  if (scale == m_backend.GetScaleFactor()) return;
  m_backend.SetScaleFactor(scale);
  TellTopLevels(WM_DPICHANGED);
}

void CHeadlessDriver::SetComposited(bool composited) {
  if (composited == m_backend.IsComposited()) return;
  m_backend.SetComposited(composited);
  TellTopLevels(WM_DWMCOMPOSITIONCHANGED);
}

void CHeadlessDriver::TellTopLevels(UINT message) {
  // A window may go while another handles the message.
  CWindowSystem& system = CWindowSystem::Get();
  for (HWND window : m_backend.TopLevels()) {
    if (system.IsWindow(window)) system.Send(window, message, 0, 0);
  }
}

void CHeadlessDriver::AdvanceClock(std::uint64_t milliseconds) {
  CWindowSystem& system = CWindowSystem::Get();
  const std::uint64_t target = m_backend.Now() + milliseconds;
  for (;;) {
    const std::uint64_t next = system.NextTimerDue();
    if (next > target) break;
    // A nested loop inside a handler may already have moved the clock on.
    m_backend.SetNow(next);
    system.RunDueTimers();
    system.DispatchPosted();
  }
  m_backend.SetNow(target);
}

void CHeadlessDriver::FinishWorkers() {
  CWindowSystem& system = CWindowSystem::Get();
  while (system.WaitForOtherThreads()) system.DispatchPosted();
}

void CHeadlessDriver::Queue(std::function<void()> step) { m_steps.push_back(std::move(step)); }

CWnd* CHeadlessDriver::ActiveWindow() const {
  const std::vector<HWND>& shown = m_backend.ShowOrder();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    if ((*it)->IsEnabled()) return CWnd::FromHandle(*it);
  }
  return nullptr;
}

const HeadlessWindowState* CHeadlessDriver::State(const CWnd& window) const {
  HWND handle = window.GetSafeHwnd();
  if (!CWindowSystem::Get().IsWindow(handle)) return nullptr;
  return m_backend.WindowState(handle->TopLevel());
}

std::uint32_t CHeadlessDriver::PushedPixel(const CWnd& window, int x, int y) const {
  const HeadlessWindowState* state = State(window);
  if (state == nullptr || state->surface == nullptr) return 0;
  return state->surface->Pixel(x, y);
}

CHeadlessDriver& UseHeadlessDriver() {
  // The driver of the backend installed last; an earlier one goes with its
  // backend.
  static std::unique_ptr<CHeadlessDriver> driver;
  driver = std::make_unique<CHeadlessDriver>(UseHeadlessBackend());
  return *driver;
}

}  // namespace quellor
