/*
 * Stands in for a desktop by keeping top-level windows in memory: what the window system asks of a
 * window is recorded in its HeadlessWindowState, which the backend finds by handle. Pushes,
 * presents and showing change that state, and OnScreen is worked out from it. The loop runs posted
 * work, other threads, the idle step and watched descriptors until its condition holds or nothing
 * is left to do. The backend must outlive its windows, since their destructors still write to its
 * map and show order.
 */
#include "platform/headless/HeadlessBackend.h"

#include "platform/WindowSystem.h"

#include <algorithm>
#include <utility>

namespace quellor {

class CHeadlessTopLevel : public ITopLevelBackend {
 public:
  // The map holds a bare pointer into this object, so a state got from WindowState is valid only
  // until the window is destroyed.
  CHeadlessTopLevel(CHeadlessBackend& backend, HWND window) : m_backend(backend), m_window(window) {
    m_backend.m_windows[window] = &m_state;
  }
  ~CHeadlessTopLevel() override {
    m_backend.m_windows.erase(m_window);
    std::erase(m_backend.m_showOrder, m_window);
    m_backend.NoteScreen();
  }

  void SetTitle(std::string_view utf8) override { m_state.title = std::string(utf8); }
  void SetIcon(PixelBufferRef image, bool big) override {
    (big ? m_state.hasBigIcon : m_state.hasSmallIcon) = image != nullptr;
  }
  // Erased first, so a handle is listed once at most and showing a window again moves it to the
  // end: A, B becomes B, A when A is shown.
  void SetVisible(bool visible) override {
    m_state.visible = visible;
    std::erase(m_backend.m_showOrder, m_window);
    if (visible) m_backend.m_showOrder.push_back(m_window);
    m_backend.NoteScreen();
  }
  void SetIconList(std::span<const PixelBufferRef> images) override {
    m_state.iconListSizes.clear();
    // A null image still takes its place in the list, as size 0.
    for (const PixelBufferRef& image : images) m_state.iconListSizes.push_back(image != nullptr ? image->Width() : 0);
  }
  void SetModal(bool modal) override { m_state.modal = modal; }
  void SetEnabled(bool enabled) override { m_state.enabled = enabled; }
  void SetOwner(ITopLevelBackend* owner) override {
    // The cast holds only for an owner that is itself a headless window.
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
  // As a window system that keeps the window's pixels: the part is written
  // over a copy of them (the pushed ones are never written into).
  bool PushSurfaceArea(PixelBufferRef patch, const CRect& area) override {
    const PixelBufferRef& last = m_state.surface;
    // Edges are logical and may touch the border: on a 100 by 50 surface, right = 100 passes and
    // 101 is refused. At scale 2, an area at (10, 5) is pasted at device pixel (20, 10).
    if (last == nullptr || patch->Scale() != last->Scale() || area.left < 0 || area.top < 0 ||
        area.right > last->LogicalWidth() || area.bottom > last->LogicalHeight())
      return false;
    std::shared_ptr<CPixelBuffer> merged = CPixelBuffer::CopyOf(*last);
    if (merged == nullptr) return false;
    merged->Paste(*patch, area.left * last->Scale(), area.top * last->Scale());
    // This replaces what `last` refers to, so the old buffer must not be needed after it.
    m_state.surface = std::move(merged);
    m_state.lastArea = area;
    ++m_state.areaPushCount;
    ++m_state.pushCount;
    return true;
  }
  void Present() override {
    // Counts pushes shown, not calls: three pushes and one Present give 3, and a second Present
    // leaves it at 3.
    if (m_state.surface != nullptr) m_state.presentCount = m_state.pushCount;
    m_backend.NoteScreen();
  }
  void BeginMoveDrag() override { ++m_state.moveDragCount; }
  void SetPointerCapture(bool captured) override { m_state.pointerCaptured = captured; }
  void SetCursor(CursorShape shape) override { m_state.cursor = shape; }
  int PresentedFrames() const override { return m_state.presentCount; }
  void SetTextInput(const std::optional<TextInputState>& state) override {
    // Only a change from no text input to some counts as a start; an update of a running one does
    // not.
    if (state && !m_state.textInput) ++m_state.textInputStarts;
    m_state.textInput = state;
  }
  int ScaleFactor() const override { return m_backend.m_scale; }
  bool IsComposited() const override { return m_backend.m_composited; }
  bool IsActive() const override { return m_state.active; }
  bool TrackPopupMenu(HWND owner, CPoint client, std::span<const PopupMenuItem> items) override {
    m_state.menu = HeadlessWindowState::Menu{owner, client, {items.begin(), items.end()}};
    ++m_state.menusShown;
    return true;
  }

 private:
  CHeadlessBackend& m_backend;
  HWND m_window;
  HeadlessWindowState m_state;
};

CHeadlessBackend::CHeadlessBackend() = default;

int CHeadlessBackend::OnScreen() const {
  return static_cast<int>(std::count_if(m_windows.begin(), m_windows.end(), [](const auto& window) {
    // A hidden window keeps its presentCount, so it counts again as soon as it is made visible.
    return window.second->visible && window.second->presentCount > 0;
  }));
}
CHeadlessBackend::~CHeadlessBackend() = default;

std::unique_ptr<ITopLevelBackend> CHeadlessBackend::CreateTopLevel(HWND window) {
  return std::make_unique<CHeadlessTopLevel>(*this, window);
}

// A step that returns true starts the round again, so the condition is tested after each one and
// posted messages go first. When no step has anything to do, the stall is counted and false
// returned, instead of waiting forever.
bool CHeadlessBackend::RunLoopUntil(const std::function<bool()>& done) {
  CWindowSystem& system = CWindowSystem::Get();
  while (!done()) {
    if (system.DispatchPosted()) continue;
    if (system.WaitForOtherThreads()) continue;
    if (m_idleStep && m_idleStep()) continue;
    if (m_fdWatches.Poll(0)) continue;
    ++m_stalls;
    return false;
  }
  return true;
}

int CHeadlessBackend::MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT type) {
  if (m_messageBoxHandler) return m_messageBoxHandler(owner, text, caption, type);
  return DefaultAnswer(type);
}

const HeadlessWindowState* CHeadlessBackend::WindowState(HWND topLevel) const {
  auto found = m_windows.find(topLevel);
  return found != m_windows.end() ? found->second : nullptr;
}

// Null for a handle with no window here; otherwise the live state, so a caller's changes show in
// what the window later reports, such as IsActive.
HeadlessWindowState* CHeadlessBackend::WindowState(HWND topLevel) {
  auto found = m_windows.find(topLevel);
  return found != m_windows.end() ? found->second : nullptr;
}

std::vector<HWND> CHeadlessBackend::TopLevels() const {
  std::vector<HWND> windows;
  for (const auto& [window, state] : m_windows) windows.push_back(window);
  return windows;
}

CHeadlessBackend& UseHeadlessBackend() {
  auto backend = std::make_unique<CHeadlessBackend>();
  // Taken before the move, which hands over ownership but leaves the object where it is.
  CHeadlessBackend& result = *backend;
  CWindowSystem::Get().Install(std::move(backend));
  return result;
}

}  // namespace quellor
