#include "ui/TranslucentDialog.h"

#include "res/DialogTemplates.h"
#include "res/Resources.h"
#include "ui/Graphics.h"
#include "ui/TranslucentButton.h"
#include "ui/TranslucentWnd.h"

namespace quellor {

CTranslucentDialog::CTranslucentDialog(int templateId, unsigned backgroundId)
    : CDialog(FindDialogTemplate(templateId)), m_background(LoadImageFromResource(backgroundId)) {}

CTranslucentDialog::CTranslucentDialog(const DialogTemplate* dialogTemplate, unsigned backgroundId)
    : CDialog(dialogTemplate), m_background(LoadImageFromResource(backgroundId)) {}

CTranslucentDialog::~CTranslucentDialog() {
  // The controls are members of the derived dialog and go with it.
  m_renderList.clear();
}

int CTranslucentDialog::OnCreate() {
  const int width = m_background.GetWidth();
  const int height = m_background.GetHeight();
  // Centred by the frame-widened size, as the window would have been with
  // its template's frame, although it ends up with the bare image size.
  CRect frame(0, 0, width, height);
  AdjustWindowRect(&frame, GetStyle(), false);
  const CRect work = GetWorkArea();
  const int x = work.left + (work.Width() - frame.Width()) / 2;
  const int y = work.top + (work.Height() - frame.Height()) / 2;
  if (CDialog::OnCreate() == -1) return -1;
  ModifyStyle(WS_CAPTION, WS_POPUP);
  MoveWindow(x, y, width, height, true);
  return 0;
}

bool CTranslucentDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  OnInitChildrenWnds();
  UpdateView();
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

  // A new surface every time: the window system keeps the pushed one.
  // A missing background (0 x 0) gives no surface, so nothing is pushed.
  CImage surface = CImage::Create(width, height);
  if (surface.IsEmpty()) return;
  {
    CGraphics graphics(surface);
    graphics.SetSmoothingMode(SmoothingModeNone);
    graphics.DrawImage(m_background, 0, 0, width, height);
    for (CTranslucentWnd* control : m_renderList) {
      if (control->IsVisibleFlag()) control->Render(graphics);
    }
  }
  UpdateLayeredWindow(&destination, surface.Surface());
}

void CTranslucentDialog::OnRenderEvent(CTranslucentWnd* pWnd) {
  UpdateView();
  // A new look may be a new text (a field typed into) as well.
  if (pWnd != nullptr) NotifyAccessible(pWnd->m_hWnd, AccessibleChange::Text);
}

void CTranslucentDialog::OnLButtonDown(UINT flags, CPoint point) {
  // Only presses on the bare surface get here; a control takes its own.
  SendMessage(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  CDialog::OnLButtonDown(flags, point);
}

}  // namespace quellor
