#include "ui/TranslucentDialog.h"

#include "platform/WindowSystem.h"
#include "res/DialogTemplates.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "res/Texts.h"
#include "ui/Graphics.h"
#include "ui/ResourceImages.h"
#include "ui/TranslucentButton.h"
#include "ui/TranslucentWnd.h"

#include <utility>
#include <vector>

namespace quellor {

namespace {

// Icon group 128 at all its sizes, smallest first: the pixels decoded at
// build time, lent to every window of the process without a copy.
const std::vector<PixelBufferRef>& WindowIcons() {
  static const std::vector<PixelBufferRef> icons = [] {
    std::vector<PixelBufferRef> wrapped;
    for (const IconPixels& icon : FindIconGroupPixels(IDR_MAINFRAME)) {
      // Nothing writes through the pointer: a pushed icon is only read.
      auto* data = const_cast<unsigned char*>(icon.pixels.data());
      if (PixelBufferRef buffer = CPixelBuffer::Wrap(data, icon.size, icon.size, icon.size * 4, 1, nullptr))
        wrapped.push_back(std::move(buffer));
    }
    return wrapped;
  }();
  return icons;
}

// Without a compositor the artwork's solid part is what shows: its edge is
// where the opacity reaches half.
constexpr std::uint8_t kSolidAlpha = 128;

}  // namespace

CTranslucentDialog::CTranslucentDialog(int templateId, unsigned backgroundId)
    : CTranslucentDialog(FindDialogTemplate(templateId), backgroundId) {}

CTranslucentDialog::CTranslucentDialog(const DialogTemplate* dialogTemplate, unsigned backgroundId)
    : CDialog(dialogTemplate), m_background(LoadImageFromResource(backgroundId)) {
  // At double scale the first frame draws the background's double-size
  // rendering, the longest decoding of the skin: it runs on a thread while
  // the window is being made.
  CWindowSystem& system = CWindowSystem::Get();
  if (system.HasBackend() && system.Backend().DefaultScaleFactor() >= 2) m_background.DecodeDoubleSizeAhead();
}

CTranslucentDialog::~CTranslucentDialog() {
  // The controls are members of the derived dialog and go with it.
  m_renderList.clear();
}

int CTranslucentDialog::OnCreate() {
  const int width = m_background.GetWidth();
  const int height = m_background.GetHeight();
  // Centred by the frame-widened size, as the window would have been with
  // its template's frame, although it ends up with the bare image size; on
  // the window it was opened from, wherever the player has moved that, or
  // on the work area for the first window.
  CRect frame(0, 0, width, height);
  AdjustWindowRect(&frame, GetStyle(), false);
  const CPoint position = CenteredPosition(GetOwner(), frame.Size());
  if (CDialog::OnCreate() == -1) return -1;
  ModifyStyle(WS_CAPTION, WS_POPUP);
  MoveWindow(position.x, position.y, width, height, true);
  return 0;
}

bool CTranslucentDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  OnInitChildrenWnds();
  UpdateView();
  // What the task bar and the window switcher show of every window of the
  // program: a dialog without a title of its own carries the program's.
  if (GetWindowTextLength() == 0) SetWindowText(texts::kWindowTitle);
  SetIconList(WindowIcons());
  return true;
}

void CTranslucentDialog::RegisterTranslucentWnd(CTranslucentWnd* pWnd) {
  if (pWnd == nullptr) return;
  pWnd->SetRenderListener(this);
  m_renderList.push_back(pWnd);
  // Drawn from now on, so assistive technology sees it.
  NotifyAccessible(pWnd->m_hWnd, AccessibleChange::Visibility);
}

void CTranslucentDialog::RegisterButton(CTranslucentButton* pButton) {
  if (pButton == nullptr) return;
  pButton->SizeToContent();
  pButton->ShowWindow(SW_SHOW);
  // The caption is not drawn (the images carry their words) but is still
  // what the button is called.
  if (pButton->GetAccessibleName().empty()) pButton->SetAccessibleName(pButton->GetWindowText());
  pButton->SetWindowText("");
  pButton->SetCursor(LoadCursor(nullptr, IDC_HAND));
  RegisterTranslucentWnd(pButton);
}

void CTranslucentDialog::UpdateView() {
  const int width = m_background.GetWidth();
  const int height = m_background.GetHeight();
  if ((GetExStyle() & WS_EX_LAYERED) == 0) ModifyStyleEx(0, WS_EX_LAYERED);
  CRect window;
  GetWindowRect(&window);
  const CPoint destination = window.TopLeft();

  // With a compositor every pixel that shows takes its part in the outline;
  // without one only the solid part shows.
  const bool composited = IsCompositionEnabled();
  const int scale = GetScaleFactor();
  // A new surface every time: the window system keeps the pushed one. At
  // double scale the first one is the background's double-size rendering
  // itself, unpacked while the window was made: the first frame neither
  // fills a second buffer of its size nor copies it. Without a compositor
  // the outline needs the background's own pixels first, so it is drawn as
  // every later composition draws it.
  CImage surface;
  if (scale == 2 && composited) surface = m_background.TakeDoubleSizeAhead();
  const bool backgroundDrawn = !surface.IsEmpty();
  // A missing background (0 x 0) gives no surface, so nothing is pushed.
  if (!backgroundDrawn) surface = CImage::Create(width, height, scale);
  if (surface.IsEmpty()) return;
  {
    CGraphics graphics(surface);
    graphics.SetSmoothingMode(SmoothingModeNone);
    if (!backgroundDrawn) graphics.DrawImage(m_background, 0, 0, width, height);
    for (CTranslucentWnd* control : m_renderList) {
      if (control->IsVisibleFlag()) control->Render(graphics);
    }
  }
  if (!composited) m_outline.ClearBelow(m_background, surface, kSolidAlpha);
  const bool sameOutline = m_outline.SameOutline(m_background, surface, composited ? 1 : kSolidAlpha);
  UpdateLayeredWindow(&destination, surface.SharePixels(), sameOutline);
}

void CTranslucentDialog::UpdateViewArea(const CRect& requested) {
  const int width = m_background.GetWidth();
  const int height = m_background.GetHeight();
  const CRect area = IntersectRects(requested, CRect(0, 0, width, height));
  if (area.IsRectEmpty()) return;
  const int scale = GetScaleFactor();
  const bool composited = IsCompositionEnabled();
  // Where the background alone is at or above the outline's threshold, no
  // drawing can move the outline, nor does anything there fall below half
  // opacity to be left out without a compositor.
  CImage patch;
  if (m_outline.KeepsOutline(area, scale, composited ? 1 : kSolidAlpha))
    patch = CImage::Create(area.Width(), area.Height(), scale);
  if (patch.IsEmpty()) {
    UpdateView();
    return;
  }
  {
    CGraphics graphics(patch, area.TopLeft());
    graphics.SetSmoothingMode(SmoothingModeNone);
    graphics.DrawImage(m_background, 0, 0, width, height);
    for (CTranslucentWnd* control : m_renderList) {
      if (!control->IsVisibleFlag()) continue;
      const std::optional<CRect> bounds = control->GetRenderBounds();
      if (bounds && IntersectRects(*bounds, area).IsRectEmpty()) continue;
      control->Render(graphics);
    }
  }
  if (!UpdateLayeredWindowArea(patch.SharePixels(), area)) UpdateView();
}

LRESULT CTranslucentDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DPICHANGED || message == WM_DWMCOMPOSITIONCHANGED) {
    UpdateView();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CTranslucentDialog::OnRenderEvent(CTranslucentWnd* pWnd) {
  UpdateView();
  // A new look may be a new text (a field typed into) as well.
  if (pWnd != nullptr) NotifyAccessible(pWnd->m_hWnd, AccessibleChange::Text);
}

void CTranslucentDialog::OnRenderAreaEvent(CTranslucentWnd*, const CRect& area) { UpdateViewArea(area); }

void CTranslucentDialog::OnLButtonDown(UINT flags, CPoint point) {
  // Only presses on the bare surface get here; a control takes its own.
  SendMessage(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  CDialog::OnLButtonDown(flags, point);
}

}  // namespace quellor
