#include "platform/WindowSystem.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace quellor {

namespace {

void CollectSubtree(HWND window, std::vector<HWND>& out) {
  out.push_back(window);
  for (HWND child : window->children) CollectSubtree(child, out);
}

}  // namespace

CWindowSystem& CWindowSystem::Get() {
  static CWindowSystem system;
  return system;
}

void CWindowSystem::Install(std::unique_ptr<IPlatformBackend> backend) {
  if (!m_windows.empty()) throw std::logic_error("a backend can only be installed while no window exists");
  {
    // Other threads wake the backend under this lock.
    std::lock_guard lock(m_otherThreadsLock);
    m_backend = std::move(backend);
    m_otherThreadsPosts.clear();
  }
  m_posted.clear();
  m_timers = CTimerQueue();
  m_input.Reset();
  m_focus = nullptr;
  m_cursor = nullptr;
  m_caretOwner = nullptr;
  m_caret = {};
  m_quitPosted = false;
  m_quitCode = 0;
}

IPlatformBackend& CWindowSystem::Backend() {
  if (m_backend == nullptr) throw std::logic_error("no window system backend installed");
  return *m_backend;
}

std::uint64_t CWindowSystem::Now() const { return m_backend != nullptr ? m_backend->Now() : 0; }

std::string CWindowSystem::DefaultCaption() const {
  return m_application != nullptr ? m_application->DefaultCaption() : std::string();
}

bool CWindowSystem::IsMainWindow(HWND window) const {
  return m_application != nullptr && window != nullptr && m_application->IsMainWindow(window);
}

HWND CWindowSystem::CreateWindowRecord(WindowClass windowClass, HWND parent, int id, const CRect& rect,
                                       WindowStyle style, std::string text) {
  auto record = std::make_unique<WindowData>();
  HWND window = record.get();
  window->windowClass = windowClass;
  window->parent = parent;
  window->id = id;
  window->rect = rect;
  window->style = style;
  window->text = std::move(text);
  m_windows.push_back(std::move(record));
  if (parent != nullptr) {
    parent->children.push_back(window);
  } else {
    window->native = Backend().CreateTopLevel(window);
    window->native->SetTitle(window->text);
    window->native->Move(rect.TopLeft());
  }
  return window;
}

void CWindowSystem::DestroyWindowTree(HWND window) {
  if (!IsWindow(window) || window->destroying) return;
  std::vector<HWND> subtree;
  CollectSubtree(window, subtree);
  for (HWND each : subtree) each->destroying = true;
  // The parent hears of its end before its children, as windows always have.
  for (HWND each : subtree) {
    if (IsWindow(each)) Send(each, WM_DESTROY, 0, 0);
  }
  ForgetSubtree(window);
}

void CWindowSystem::ForgetSubtree(HWND window) {
  std::vector<HWND> subtree;
  CollectSubtree(window, subtree);
  // Assistive technology lets go of the windows while their records and
  // the top-level's backend still exist.
  for (HWND each : subtree) NotifyAccessible(each, AccessibleChange::Destroyed);
  for (HWND each : subtree) {
    m_timers.KillAll(each);
    m_input.Forget(each);
    if (m_focus == each) m_focus = nullptr;
    if (m_caretOwner == each) m_caretOwner = nullptr;
    std::erase(m_replaced, each);
    std::erase_if(m_posted, [each](const MSG& message) { return message.hwnd == each; });
    if (each->object != nullptr) std::exchange(each->object, nullptr)->DetachFromWindow();
    if (each->native != nullptr) each->native->SetVisible(false);
  }
  if (window->parent != nullptr) std::erase(window->parent->children, window);
  for (const auto& record : m_windows) {
    if (std::find(subtree.begin(), subtree.end(), record->owner) != subtree.end()) record->owner = nullptr;
  }
  std::erase_if(m_windows, [&](const std::unique_ptr<WindowData>& record) {
    return std::find(subtree.begin(), subtree.end(), record.get()) != subtree.end();
  });
  if (m_backend != nullptr) m_backend->ScheduleTimerWake(m_timers.NextDue());
}

bool CWindowSystem::IsWindow(HWND window) const {
  if (window == nullptr) return false;
  return std::any_of(m_windows.begin(), m_windows.end(),
                     [window](const std::unique_ptr<WindowData>& record) { return record.get() == window; });
}

void CWindowSystem::TopLevelMoved(HWND window, CPoint screenPosition) {
  if (!IsWindow(window) || window->parent != nullptr) return;
  window->rect = CRect(screenPosition, window->rect.Size());
}

void CWindowSystem::TopLevelActivated(HWND window, bool active) {
  if (!IsWindow(window) || window->parent != nullptr) return;
  const WPARAM state = active ? WA_ACTIVE : WA_INACTIVE;
  Send(window, WM_ACTIVATE, state, 0);
  if (IsWindow(m_focus) && m_focus != window && m_focus->TopLevel() == window) Send(m_focus, WM_ACTIVATE, state, 0);
}

std::vector<HWND> CWindowSystem::TopLevels() const {
  std::vector<HWND> result;
  for (const auto& record : m_windows) {
    if (record->parent == nullptr) result.push_back(record.get());
  }
  return result;
}

LRESULT CWindowSystem::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window)) return 0;
  if (window->object == nullptr) return DefaultWindowProc(window, message, wParam, lParam);
  return window->object->WindowProc(message, wParam, lParam);
}

void CWindowSystem::CloseFromDesktop(HWND window) {
  if (IsWindow(window) && window->IsEnabled()) Send(window, WM_CLOSE, 0, 0);
}

void CWindowSystem::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window)) return;
  m_posted.push_back(MSG{window, message, wParam, lParam, Now()});
  if (m_backend != nullptr) m_backend->WakeForPostedMessages();
}

bool CWindowSystem::PreTranslate(MSG& message) {
  for (HWND window = message.hwnd; window != nullptr && IsWindow(window); window = window->parent) {
    if (window->object != nullptr && window->object->PreTranslateMessage(&message)) return true;
  }
  return false;
}

void CWindowSystem::Pump(MSG message) {
  if (!IsWindow(message.hwnd)) return;
  if (message.time == 0) message.time = Now();
  if (PreTranslate(message)) return;
  Send(message.hwnd, message.message, message.wParam, message.lParam);
}

void CWindowSystem::PostFromAnyThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  QueueFromOtherThread(MSG{window, message, wParam, lParam, 0}, false);
}

void CWindowSystem::WorkerStarted() {
  std::lock_guard lock(m_otherThreadsLock);
  ++m_workers;
}

void CWindowSystem::PostAndEndWorker(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  QueueFromOtherThread(MSG{window, message, wParam, lParam, 0}, true);
}

void CWindowSystem::QueueFromOtherThread(const MSG& message, bool endsWorker) {
  {
    std::lock_guard lock(m_otherThreadsLock);
    m_otherThreadsPosts.push_back(message);
    if (endsWorker) --m_workers;
    if (m_backend != nullptr) m_backend->WakeFromAnyThread();
  }
  m_otherThreadPosted.notify_all();
}

bool CWindowSystem::WaitForOtherThreads() {
  std::unique_lock lock(m_otherThreadsLock);
  if (m_otherThreadsPosts.empty() && m_workers == 0) return false;
  m_otherThreadPosted.wait(lock, [this] { return !m_otherThreadsPosts.empty() || m_workers == 0; });
  return true;
}

void CWindowSystem::TakeOtherThreadsPosts() {
  std::deque<MSG> taken;
  {
    std::lock_guard lock(m_otherThreadsLock);
    taken.swap(m_otherThreadsPosts);
  }
  // Checked here, on the window thread: the window may have gone meanwhile.
  for (const MSG& message : taken) Post(message.hwnd, message.message, message.wParam, message.lParam);
}

bool CWindowSystem::DispatchPosted() {
  TakeOtherThreadsPosts();
  bool any = false;
  while (!m_posted.empty()) {
    MSG message = m_posted.front();
    m_posted.pop_front();
    Pump(message);
    any = true;
  }
  return any;
}

void CWindowSystem::SetFocus(HWND window) {
  if (window != nullptr && !IsWindow(window)) return;
  if (window == m_focus) return;
  HWND old = IsWindow(m_focus) ? m_focus : nullptr;
  m_focus = window;
  if (old != nullptr) {
    NotifyAccessible(old, AccessibleChange::Focus);
    Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  }
  // The old window's handler may already have moved the focus elsewhere.
  if (window != nullptr && m_focus == window) {
    NotifyAccessible(window, AccessibleChange::Focus);
    Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
}

void CWindowSystem::SetTimer(HWND window, UINT_PTR id, std::uint64_t period, CTimerQueue::Kind kind) {
  if (!IsWindow(window)) return;
  m_timers.Set(window, id, kind, period, Now());
  Backend().ScheduleTimerWake(m_timers.NextDue());
}

bool CWindowSystem::KillTimer(HWND window, UINT_PTR id, CTimerQueue::Kind kind) {
  const bool killed = m_timers.Kill(window, id, kind);
  if (m_backend != nullptr) m_backend->ScheduleTimerWake(m_timers.NextDue());
  return killed;
}

void CWindowSystem::RunDueTimers() {
  // One pass fires each timer that was due when it began, once: a handler
  // slower than its period (an animation frame at double scale on a busy
  // machine) makes its timer due again at once, and the loop must still
  // return to the backend, which delivers posted messages and input before
  // it calls for the next pass.
  const std::uint64_t passStart = Now();
  while (auto fired = m_timers.PopDue(passStart, Now())) {
    // Whatever the handler does (even a nested loop), the next wake is known.
    Backend().ScheduleTimerWake(m_timers.NextDue());
    if (!IsWindow(fired->window)) continue;
    if (fired->kind == CTimerQueue::Kind::Hover) {
      m_input.HoverTimerFired(fired->window);
      DispatchPosted();
    } else {
      Pump(MSG{fired->window, WM_TIMER, fired->id, 0, Now()});
    }
  }
  Backend().ScheduleTimerWake(m_timers.NextDue());
}

HCURSOR CWindowSystem::SetCursor(HCURSOR cursor) {
  HCURSOR previous = m_cursor;
  m_cursor = cursor;
  HWND topLevel = m_input.Capture() != nullptr ? m_input.Capture()->TopLevel() : m_input.PointerTopLevel();
  if (cursor != nullptr && IsWindow(topLevel) && topLevel->native != nullptr)
    topLevel->native->SetCursor(cursor->shape);
  return previous;
}

void CWindowSystem::CreateCaret(HWND owner, CSize size) {
  if (!IsWindow(owner)) return;
  if (m_caretOwner != nullptr && m_caretOwner != owner) DestroyCaret();
  m_caretOwner = owner;
  m_caret = CRect(m_caret.TopLeft(), size);
  UpdateTextInput();
}

void CWindowSystem::SetCaretPos(CPoint client) {
  if (m_caretOwner == nullptr || m_caret.TopLeft() == client) return;
  m_caret = CRect(client, m_caret.Size());
  UpdateTextInput();
}

void CWindowSystem::DestroyCaret() {
  HWND owner = m_caretOwner;
  m_caretOwner = nullptr;
  m_caret = {};
  if (!IsWindow(owner)) return;
  HWND topLevel = owner->TopLevel();
  if (topLevel->native != nullptr) topLevel->native->SetTextInput(std::nullopt);
}

void CWindowSystem::UpdateTextInput() {
  if (!IsWindow(m_caretOwner)) return;
  HWND topLevel = m_caretOwner->TopLevel();
  if (topLevel->native == nullptr) return;
  const CPoint origin = m_caretOwner->ScreenOrigin() - topLevel->ScreenOrigin();
  topLevel->native->SetTextInput(
      TextInputState{CRect(m_caret.TopLeft() + origin, m_caret.Size()), m_caretOwner->inputPurpose});
}

bool CWindowSystem::RunModalLoop(const std::function<bool()>& done) {
  return Backend().RunLoopUntil([this, &done] {
    HideReplacedWindows();
    return done();
  });
}

void CWindowSystem::HideOnceReplaced(HWND window) {
  if (std::find(m_replaced.begin(), m_replaced.end(), window) == m_replaced.end()) m_replaced.push_back(window);
  HideReplacedWindows();
}

// A window shown again in the meantime stays on the screen.
void CWindowSystem::HideReplacedWindows() {
  if (m_replaced.empty()) return;
  const auto shownElsewhere = [this](HWND window) {
    for (HWND other : TopLevels()) {
      if (other != window && other->IsVisible() && other->native != nullptr && other->native->PresentedFrames() > 0)
        return true;
    }
    return false;
  };
  std::erase_if(m_replaced, [&](HWND window) {
    if (window->IsVisible()) return true;
    if (!shownElsewhere(window)) return false;
    window->native->SetVisible(false);
    return true;
  });
}

void CWindowSystem::PostQuit(int exitCode) {
  m_quitPosted = true;
  m_quitCode = exitCode;
  if (m_backend != nullptr) m_backend->WakeForPostedMessages();
}

}  // namespace quellor
