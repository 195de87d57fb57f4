#include "platform/headless/HeadlessBackend.h"

#include "platform/Utf8.h"
#include "platform/WindowSystem.h"

#include <algorithm>
#include <utility>

namespace quellor {

class CHeadlessTopLevel : public ITopLevelBackend {
 public:
  CHeadlessTopLevel(CHeadlessBackend& backend, HWND window) : m_backend(backend), m_window(window) {
    m_backend.m_windows[window] = &m_state;
  }
  ~CHeadlessTopLevel() override {
    m_backend.m_windows.erase(m_window);
    std::erase(m_backend.m_showOrder, m_window);
  }

  void SetTitle(std::string_view utf8) override { m_state.title = std::string(utf8); }
  void SetIcon(PixelBufferRef image, bool big) override {
    (big ? m_state.hasBigIcon : m_state.hasSmallIcon) = image != nullptr;
  }
  void SetVisible(bool visible) override {
    m_state.visible = visible;
    std::erase(m_backend.m_showOrder, m_window);
    if (visible) m_backend.m_showOrder.push_back(m_window);
  }
  void SetIconList(std::span<const PixelBufferRef> images) override {
    m_state.iconListSizes.clear();
    for (const PixelBufferRef& image : images) m_state.iconListSizes.push_back(image != nullptr ? image->Width() : 0);
  }
  void SetModal(bool modal) override { m_state.modal = modal; }
  void SetOwner(ITopLevelBackend* owner) override {
    m_state.owner = owner != nullptr ? static_cast<CHeadlessTopLevel*>(owner)->m_window : nullptr;
  }
  void AccessibleChanged(HWND window, AccessibleChange change) override {
    m_state.accessibleChanges.emplace_back(window, change);
  }
  void Move(CPoint screenPosition) override { m_state.position = screenPosition; }
  void PushSurface(PixelBufferRef surface, CPoint screenPosition, bool sameOutline) override {
    if (!sameOutline) ++m_state.outlineCount;
    m_state.surface = std::move(surface);
    m_state.surfacePosition = screenPosition;
    m_state.position = screenPosition;
    ++m_state.pushCount;
  }
  void Present() override {
    if (m_state.surface != nullptr) m_state.presentCount = m_state.pushCount;
  }
  void BeginMoveDrag() override { ++m_state.moveDragCount; }
  void SetPointerCapture(bool captured) override { m_state.pointerCaptured = captured; }
  void SetCursor(CursorShape shape) override { m_state.cursor = shape; }
  int PresentedFrames() const override { return m_state.presentCount; }
  void SetTextInput(const std::optional<TextInputState>& state) override {
    if (state && !m_state.textInput) ++m_state.textInputStarts;
    m_state.textInput = state;
  }
  int ScaleFactor() const override { return m_backend.m_scale; }
  bool IsComposited() const override { return m_backend.m_composited; }

 private:
  CHeadlessBackend& m_backend;
  HWND m_window;
  HeadlessWindowState m_state;
};

CHeadlessBackend::CHeadlessBackend() = default;
CHeadlessBackend::~CHeadlessBackend() = default;

std::unique_ptr<ITopLevelBackend> CHeadlessBackend::CreateTopLevel(HWND window) {
  return std::make_unique<CHeadlessTopLevel>(*this, window);
}

bool CHeadlessBackend::RunLoopUntil(const std::function<bool()>& done) {
  CWindowSystem& system = CWindowSystem::Get();
  while (!done()) {
    if (system.DispatchPosted()) continue;
    if (system.WaitForOtherThreads()) continue;
    if (!m_steps.empty()) {
      auto step = std::move(m_steps.front());
      m_steps.pop_front();
      step();
      continue;
    }
    if (m_fdWatches.Poll(0)) continue;
    ++m_stalls;
    return false;
  }
  return true;
}

int CHeadlessBackend::MessageBox(HWND, std::string_view text, std::string_view caption, UINT type) {
  m_messageBoxes.push_back({std::string(text), std::string(caption), type});
  if (!m_answers.empty()) {
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
}

HWND CHeadlessBackend::TopLevelAt(CWnd& window, CPoint point, CPoint* topLevelPoint) const {
  HWND handle = window.GetSafeHwnd();
  if (!CWindowSystem::Get().IsWindow(handle)) return nullptr;
  HWND topLevel = handle->TopLevel();
  *topLevelPoint = handle->ScreenOrigin() + point - topLevel->ScreenOrigin();
  return topLevel;
}

void CHeadlessBackend::MouseMove(CWnd& window, CPoint point, UINT modifiers) {
  CPoint client;
  if (HWND topLevel = TopLevelAt(window, point, &client))
    CWindowSystem::Get().Input().PointerMove(topLevel, client, modifiers);
}

void CHeadlessBackend::MouseDown(CWnd& window, CPoint point, UINT modifiers) {
  CPoint client;
  if (HWND topLevel = TopLevelAt(window, point, &client)) {
    CWindowSystem::Get().Input().PointerButton(topLevel, client, true, modifiers);
  }
}

void CHeadlessBackend::MouseUp(CWnd& window, CPoint point, UINT modifiers) {
  CPoint client;
  if (HWND topLevel = TopLevelAt(window, point, &client)) {
    CWindowSystem::Get().Input().PointerButton(topLevel, client, false, modifiers);
  }
}

void CHeadlessBackend::CloseFromDesktop(CWnd& window) {
  if (CWindowSystem::Get().IsWindow(window.m_hWnd)) CWindowSystem::Get().CloseFromDesktop(window.m_hWnd->TopLevel());
}

void CHeadlessBackend::Click(CWnd& window, CPoint point) {
  // Resolve the top-level first: the click may end the dialog.
  CPoint client;
  HWND topLevel = TopLevelAt(window, point, &client);
  if (topLevel == nullptr) return;
  CInputRouter& input = CWindowSystem::Get().Input();
  input.PointerMove(topLevel, client, 0);
  input.PointerButton(topLevel, client, true, 0);
  input.PointerButton(topLevel, client, false, 0);
}

void CHeadlessBackend::DoubleClick(CWnd& window, CPoint point) {
  Click(window, point);
  CPoint client;
  HWND topLevel = TopLevelAt(window, point, &client);
  if (topLevel == nullptr) return;
  CInputRouter& input = CWindowSystem::Get().Input();
  input.PointerButton(topLevel, client, true, 0);
  input.PointerDoubleClick(topLevel, client, 0);
  input.PointerButton(topLevel, client, false, 0);
}

void CHeadlessBackend::MiddleClick(CWnd& window, CPoint point) {
  CPoint client;
  HWND topLevel = TopLevelAt(window, point, &client);
  if (topLevel == nullptr) return;
  CInputRouter& input = CWindowSystem::Get().Input();
  input.PointerMove(topLevel, client, 0);
  input.MiddleButton(topLevel, client, true, 0);
  input.MiddleButton(topLevel, client, false, 0);
}

void CHeadlessBackend::MouseLeave(CWnd& window) {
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

void CHeadlessBackend::KeyDown(CWnd& window, UINT virtualKey, UINT modifiers) {
  CPoint unused;
  if (HWND topLevel = TopLevelAt(window, {}, &unused)) {
    CWindowSystem::Get().Input().Key(topLevel, virtualKey, modifiers, TypedCharacter(virtualKey, modifiers), true);
  }
}

void CHeadlessBackend::KeyUp(CWnd& window, UINT virtualKey, UINT modifiers) {
  CPoint unused;
  if (HWND topLevel = TopLevelAt(window, {}, &unused)) {
    CWindowSystem::Get().Input().Key(topLevel, virtualKey, modifiers, 0, false);
  }
}

void CHeadlessBackend::PressKey(CWnd& window, UINT virtualKey, UINT modifiers) {
  CPoint unused;
  HWND topLevel = TopLevelAt(window, {}, &unused);
  if (topLevel == nullptr) return;
  CInputRouter& input = CWindowSystem::Get().Input();
  input.Key(topLevel, virtualKey, modifiers, TypedCharacter(virtualKey, modifiers), true);
  input.Key(topLevel, virtualKey, modifiers, 0, false);
}

void CHeadlessBackend::TypeText(CWnd& window, std::string_view utf8) {
  CPoint unused;
  if (HWND topLevel = TopLevelAt(window, {}, &unused))
    CWindowSystem::Get().Input().Characters(topLevel, DecodeUtf8(utf8));
}

void CHeadlessBackend::Compose(CWnd& window, std::string_view utf8) {
  CPoint unused;
  if (HWND topLevel = TopLevelAt(window, {}, &unused)) {
    CWindowSystem::Get().Input().Composition(topLevel, ImeComposition{std::string(utf8), utf8.size()});
  }
}

void CHeadlessBackend::MoveByWindowManager(CWnd& window, CPoint screenPosition) {
  CPoint unused;
  HWND topLevel = TopLevelAt(window, {}, &unused);
  if (topLevel == nullptr) return;
  m_windows[topLevel]->position = screenPosition;
  CWindowSystem::Get().TopLevelMoved(topLevel, screenPosition);
}

void CHeadlessBackend::SetScaleFactor(int scale) {
  if (scale == m_scale) return;
  m_scale = scale;
  TellTopLevels(WM_DPICHANGED);
}

void CHeadlessBackend::SetComposited(bool composited) {
  if (composited == m_composited) return;
  m_composited = composited;
  TellTopLevels(WM_DWMCOMPOSITIONCHANGED);
}

void CHeadlessBackend::TellTopLevels(UINT message) {
  std::vector<HWND> windows;
  for (const auto& [window, state] : m_windows) windows.push_back(window);
  // A window may go while another handles the message.
  CWindowSystem& system = CWindowSystem::Get();
  for (HWND window : windows) {
    if (system.IsWindow(window)) system.Send(window, message, 0, 0);
  }
}

void CHeadlessBackend::AdvanceClock(std::uint64_t milliseconds) {
  CWindowSystem& system = CWindowSystem::Get();
  const std::uint64_t target = m_now + milliseconds;
  for (;;) {
    const std::uint64_t next = system.NextTimerDue();
    if (next > target) break;
    // A nested loop inside a handler may already have moved the clock on.
    m_now = std::max(m_now, next);
    system.RunDueTimers();
    system.DispatchPosted();
  }
  m_now = std::max(m_now, target);
}

void CHeadlessBackend::FinishWorkers() {
  CWindowSystem& system = CWindowSystem::Get();
  while (system.WaitForOtherThreads()) system.DispatchPosted();
}

void CHeadlessBackend::Queue(std::function<void()> step) { m_steps.push_back(std::move(step)); }

CWnd* CHeadlessBackend::ActiveWindow() const {
  for (auto it = m_showOrder.rbegin(); it != m_showOrder.rend(); ++it) {
    if ((*it)->IsEnabled()) return CWnd::FromHandle(*it);
  }
  return nullptr;
}

const HeadlessWindowState* CHeadlessBackend::State(const CWnd& window) const {
  HWND handle = window.GetSafeHwnd();
  if (!CWindowSystem::Get().IsWindow(handle)) return nullptr;
  auto found = m_windows.find(handle->TopLevel());
  return found != m_windows.end() ? found->second : nullptr;
}

std::uint32_t CHeadlessBackend::PushedPixel(const CWnd& window, int x, int y) const {
  const HeadlessWindowState* state = State(window);
  if (state == nullptr || state->surface == nullptr) return 0;
  return state->surface->Pixel(x, y);
}

CHeadlessBackend& UseHeadlessBackend() {
  auto backend = std::make_unique<CHeadlessBackend>();
  CHeadlessBackend& result = *backend;
  CWindowSystem::Get().Install(std::move(backend));
  return result;
}

}  // namespace quellor
