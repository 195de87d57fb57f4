#include "Win32TopLevel.h"

#include "PopupMenuNative.h"
#include "Utf16Native.h"
#include "platform/WindowSystem.h"
#include "platform/win32/DpiScaling.h"

#include <algorithm>
#include <cstdlib>

namespace quellor {

namespace {

CInputRouter& Input() { return CWindowSystem::Get().Input(); }

static_assert(kNativeShift == kModifierShift && kNativeControl == kModifierControl && kNativeAlt == kModifierAlt);

int CursorIdOf(CursorShape shape) {
  switch (shape) {
    case CursorShape::Hand: return IDC_HAND;
    case CursorShape::IBeam: return IDC_IBEAM;
    case CursorShape::Wait: return IDC_WAIT;
    case CursorShape::Arrow: break;
  }
  return IDC_ARROW;
}

}  // namespace

UINT VirtualKeyFromWin32(unsigned virtualKey) {
  switch (virtualKey) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_ESCAPE:
    case VK_SPACE:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_APPS: return virtualKey;
    default: break;
  }
  if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 12) return virtualKey;
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) return virtualKey;
  return VK_UNKNOWN;
}

CWin32TopLevel::CWin32TopLevel(HWND window)
    : m_hwnd(window),
      m_native(*this),
      m_drop(std::make_unique<CTextDropTargetNative>(m_native.Handle(), static_cast<ITextDropEventsNative&>(*this))),
      m_dpi(m_native.Dpi()),
      m_accessibleObject(m_native.Handle()),
      m_accessible(window, m_accessibleObject, m_dpi) {
  m_accessibleObject.SetSource(&m_accessible);
  m_native.SetAccessible(&m_accessibleObject);
}

// The accessible objects that clients still hold answer that the window is
// gone; the window itself goes with m_native.
CWin32TopLevel::~CWin32TopLevel() {
  m_native.SetAccessible(nullptr);
  m_accessibleObject.SetSource(nullptr);
}

int CWin32TopLevel::ScaleFactor() const { return ScaleFactorForDpi(m_dpi); }

CPoint CWin32TopLevel::LogicalPoint(int x, int y) const {
  return CPoint(LogicalPointFromDevice(x, m_dpi), LogicalPointFromDevice(y, m_dpi));
}

void CWin32TopLevel::SetEnabled(bool enabled) { m_native.SetEnabled(enabled); }

void CWin32TopLevel::SetTitle(std::string_view utf8) { m_native.SetTitle(WideFromUtf8(utf8)); }

void CWin32TopLevel::SetIcon(PixelBufferRef image, bool big) {
  if (image == nullptr) {
    m_native.SetIcon(nullptr, 0, 0, 0, big);
    return;
  }
  m_native.SetIcon(image->Data(), image->Width(), image->Height(), image->Stride(), big);
}

// Windows shows two icons, big and small: from the list, each the one
// nearest the size Windows shows it at.
void CWin32TopLevel::SetIconList(std::span<const PixelBufferRef> images) {
  for (const bool big : {false, true}) {
    const int wanted = SystemIconSizeNative(big);
    PixelBufferRef best;
    for (const PixelBufferRef& image : images) {
      if (image == nullptr) continue;
      if (best == nullptr || std::abs(image->Width() - wanted) < std::abs(best->Width() - wanted)) best = image;
    }
    if (best != nullptr) SetIcon(best, big);
  }
}

void CWin32TopLevel::SetVisible(bool visible) {
  m_visible = visible;
  UpdateShown();
}

// Nothing is shown before the first push: the window has no look of its own.
void CWin32TopLevel::UpdateShown() {
  const bool show = m_visible && m_presentedFrames > 0;
  if (show == m_shown) return;
  m_shown = show;
  m_native.SetVisible(show);
}

void CWin32TopLevel::SetOwner(ITopLevelBackend* owner) {
  m_native.SetOwner(owner != nullptr ? &static_cast<CWin32TopLevel*>(owner)->m_native : nullptr);
}

void CWin32TopLevel::Move(CPoint screenPosition) {
  m_native.Move(DeviceFromLogical(screenPosition.x, m_dpi), DeviceFromLogical(screenPosition.y, m_dpi));
}

void CWin32TopLevel::PushSurface(PixelBufferRef surface, CPoint screenPosition, bool) {
  if (surface == nullptr) return;
  // The logical size in device pixels at the window's DPI: the pixels as
  // they are when they match (scale 1 at 100 %, 2 at 200 %), else
  // resampled (2 at 150 %, or a surface composed before a DPI change).
  const int width = DeviceFromLogical(surface->LogicalWidth(), m_dpi);
  const int height = DeviceFromLogical(surface->LogicalHeight(), m_dpi);
  PixelBufferRef shown = surface;
  if (width != surface->Width() || height != surface->Height()) {
    shown = ResampleArea(*surface, width, height);
    if (shown == nullptr) return;
  }
  m_composition = std::move(surface);
  m_ownComposition.reset();
  m_compositionBehind = false;
  if (m_native.Present(shown->Data(), shown->Width(), shown->Height(), shown->Stride(),
                       DeviceFromLogical(screenPosition.x, m_dpi), DeviceFromLogical(screenPosition.y, m_dpi)))
    ++m_presentedFrames;
  UpdateShown();
}

bool CWin32TopLevel::PushSurfaceArea(PixelBufferRef patch, const CRect& area) {
  if (m_composition == nullptr || m_presentedFrames == 0 || patch->Scale() != m_composition->Scale() || area.left < 0 ||
      area.top < 0 || area.right > m_composition->LogicalWidth() || area.bottom > m_composition->LogicalHeight())
    return false;
  const int width = DeviceFromLogical(m_composition->LogicalWidth(), m_dpi);
  const int height = DeviceFromLogical(m_composition->LogicalHeight(), m_dpi);
  int shownWidth = 0;
  int shownHeight = 0;
  m_native.ShownPixels(&shownWidth, &shownHeight);
  // A DPI that changed since the last push: the whole window is composed
  // again anyway.
  if (shownWidth != width || shownHeight != height) return false;
  const int scale = m_composition->Scale();
  if (width == m_composition->Width() && height == m_composition->Height()) {
    // Device pixels are the composition's: the part goes as it is. The
    // composition is not kept up to date then, nor needed: a DPI change
    // composes the window again.
    m_compositionBehind = true;
    if (!m_native.PresentPart(patch->Data(), patch->Width(), patch->Height(), patch->Stride(), area.left * scale,
                              area.top * scale))
      return false;
    ++m_presentedFrames;
    return true;
  }
  if (m_compositionBehind) return false;
  if (m_ownComposition == nullptr) {
    m_ownComposition = CPixelBuffer::CopyOf(*m_composition);
    if (m_ownComposition == nullptr) return false;
    m_composition = m_ownComposition;
  }
  m_ownComposition->Paste(*patch, area.left * scale, area.top * scale);
  const CRect source(area.left * scale, area.top * scale, area.right * scale, area.bottom * scale);
  const CRect part = ResampledPart(source, m_composition->Width(), m_composition->Height(), width, height);
  PixelBufferRef resampled = ResampleAreaPart(*m_composition, width, height, part);
  if (resampled == nullptr || !m_native.PresentPart(resampled->Data(), resampled->Width(), resampled->Height(),
                                                    resampled->Stride(), part.left, part.top))
    return false;
  ++m_presentedFrames;
  return true;
}

void CWin32TopLevel::BeginMoveDrag() { m_native.BeginMoveDrag(); }

void CWin32TopLevel::SetPointerCapture(bool captured) { m_native.SetCapture(captured); }

void CWin32TopLevel::SetCursor(CursorShape shape) { m_native.SetCursor(CursorIdOf(shape)); }

void CWin32TopLevel::PointerMove(int x, int y, unsigned modifiers) {
  Input().PointerMove(m_hwnd, LogicalPoint(x, y), modifiers);
}

void CWin32TopLevel::LeftButton(int x, int y, bool down, unsigned modifiers) {
  Input().PointerButton(m_hwnd, LogicalPoint(x, y), down, modifiers);
}

void CWin32TopLevel::LeftDoubleClick(int x, int y, unsigned modifiers) {
  Input().PointerDoubleClick(m_hwnd, LogicalPoint(x, y), modifiers);
}

void CWin32TopLevel::MiddleButton(int x, int y, bool down, unsigned modifiers) {
  Input().MiddleButton(m_hwnd, LogicalPoint(x, y), down, modifiers);
}

void CWin32TopLevel::RightButton(int x, int y, bool down, unsigned modifiers) {
  Input().RightButton(m_hwnd, LogicalPoint(x, y), down, modifiers);
}

bool CWin32TopLevel::TextDropped(int x, int y, const std::wstring& text) {
  return Input().DropText(m_hwnd, LogicalPoint(x, y), Utf8FromWide(text));
}

// Windows' menu runs its own loop until it closes, as the framework's
// windows' messages go on meanwhile; the command chosen then reaches its
// owner as a posted WM_COMMAND, as on every other backend.
bool CWin32TopLevel::TrackPopupMenu(HWND owner, CPoint client, std::span<const PopupMenuItem> items) {
  std::vector<PopupMenuItemNative> native;
  for (const PopupMenuItem& item : items) native.push_back({item.id, WideFromUtf8(item.text), item.enabled});
  const int chosen = TrackPopupMenuNative(m_native.Handle(), DeviceFromLogical(client.x, m_dpi),
                                          DeviceFromLogical(client.y, m_dpi), native);
  if (chosen != 0) CWindowSystem::Get().Post(owner, WM_COMMAND, MakeCommandParam(chosen, 0), 0);
  return true;
}

void CWin32TopLevel::PointerLeave() { Input().PointerLeave(m_hwnd); }

// Keys carry no character: WM_CHAR brings the typed ones, the input
// method's too, and the router derives the control characters (Backspace,
// Tab, Enter, Escape, Ctrl+letter) from the key.
void CWin32TopLevel::Key(unsigned virtualKey, unsigned modifiers, bool down) {
  Input().Key(m_hwnd, VirtualKeyFromWin32(virtualKey), modifiers, 0, down);
}

void CWin32TopLevel::Character(char32_t character) {
  // The control characters came with their keys already.
  if (character < 0x20 || character == 0x7F) return;
  Input().Characters(m_hwnd, std::u32string_view(&character, 1));
}

void CWin32TopLevel::Composition(std::u16string_view text, std::size_t cursor) {
  ImeComposition composition;
  composition.text = Utf8FromWide(std::wstring(text.begin(), text.end()));
  const std::size_t before = std::min(cursor, text.size());
  composition.cursor =
      Utf8FromWide(std::wstring(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(before))).size();
  Input().Composition(m_hwnd, composition);
}

void CWin32TopLevel::SetTextInput(const std::optional<TextInputState>& state) {
  m_accessible.CaretChanged(state ? std::optional(state->caret) : std::nullopt);
  if (!state) {
    m_native.SetTextInput(false, 0, 0, 0);
    return;
  }
  m_native.SetTextInput(true, DeviceFromLogical(state->caret.left, m_dpi), DeviceFromLogical(state->caret.top, m_dpi),
                        DeviceFromLogical(state->caret.Height(), m_dpi));
}

void CWin32TopLevel::CloseRequest() { CWindowSystem::Get().CloseFromDesktop(m_hwnd); }

void CWin32TopLevel::Moved(int x, int y) {
  CWindowSystem::Get().TopLevelMoved(m_hwnd, CPoint(LogicalFromDevice(x, m_dpi), LogicalFromDevice(y, m_dpi)));
}

void CWin32TopLevel::CaptureLost() { Input().CaptureTakenAway(m_hwnd); }

// As Windows' dialog manager does: the control that had the focus when the
// window was left has it again when the window comes back.
void CWin32TopLevel::Activated(bool active) {
  CWindowSystem& system = CWindowSystem::Get();
  if (active != m_active) {
    m_active = active;
    system.TopLevelActivated(m_hwnd, active);
  }
  HWND focus = system.Focus();
  const bool focusInside = system.IsWindow(focus) && focus->TopLevel() == m_hwnd;
  if (!active) {
    if (focusInside) m_savedFocus = focus;
    return;
  }
  if (focusInside || !system.IsWindow(m_savedFocus) || m_savedFocus->TopLevel() != m_hwnd) return;
  if (m_savedFocus->IsVisible() && m_savedFocus->IsEnabled()) system.SetFocus(m_savedFocus);
}

// The window keeps its logical size: the framework recomposes at the new
// scale and pushes, and the push gives the window its new device size.
void CWin32TopLevel::DpiChanged(int dpi, int x, int y) {
  if (dpi <= 0 || dpi == m_dpi) return;
  m_dpi = dpi;
  CWindowSystem& system = CWindowSystem::Get();
  system.TopLevelMoved(m_hwnd, CPoint(LogicalFromDevice(x, m_dpi), LogicalFromDevice(y, m_dpi)));
  system.Send(m_hwnd, WM_DPICHANGED, 0, 0);
  m_accessible.SetDpi(dpi);
}

}  // namespace quellor
