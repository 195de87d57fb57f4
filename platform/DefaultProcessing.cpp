// The default processing of the built-in window classes: what a control
// does with a message its object leaves to Default() or to the base handler.
#include "platform/Utf8.h"
#include "platform/WindowSystem.h"
#include "platform/Wnd.h"

namespace quellor {

namespace {

void NotifyClicked(HWND button) {
  CWindowSystem& system = CWindowSystem::Get();
  const WindowStyle type = button->style & BS_TYPEMASK;
  if (type == BS_AUTOCHECKBOX || type == BS_AUTORADIOBUTTON) button->buttonChecked = !button->buttonChecked;
  system.Send(button->parent, WM_COMMAND, MakeCommandParam(button->id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

LRESULT ButtonProc(HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
  CWindowSystem& system = CWindowSystem::Get();
  switch (message) {
    case WM_LBUTTONDOWN:
      system.SetFocus(self);
      if (!system.IsWindow(self)) return 0;
      system.Input().SetCapture(self);
      self->buttonPressed = true;
      return 0;
    case WM_LBUTTONUP: {
      const bool wasPressed = self->buttonPressed;
      self->buttonPressed = false;
      if (system.Input().Capture() == self) system.Input().ReleaseCapture();
      const CRect client(CPoint(0, 0), self->rect.Size());
      if (wasPressed && client.PtInRect(PointFromParam(lParam))) NotifyClicked(self);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) self->buttonPressed = true;
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && self->buttonPressed) {
        self->buttonPressed = false;
        NotifyClicked(self);
      }
      return 0;
    default:
      return 0;
  }
}

LRESULT EditProc(HWND self, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_LBUTTONDOWN:
      CWindowSystem::Get().SetFocus(self);
      return 0;
    case WM_CHAR:
      if (wParam == 8) {
        PopBackUtf8(self->text);
      } else if (wParam >= 32 && wParam != 127) {
        AppendUtf8(self->text, static_cast<char32_t>(wParam));
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CWindowSystem& system = CWindowSystem::Get();
  HWND self = m_hWnd;
  if (!system.IsWindow(self)) return 0;
  switch (message) {
    case WM_SETCURSOR: {
      HWND over = reinterpret_cast<HWND>(wParam);
      const bool text = system.IsWindow(over) && over->windowClass == WindowClass::Edit;
      ::quellor::SetCursor(LoadCursor(nullptr, text ? IDC_IBEAM : IDC_ARROW));
      return 1;
    }
    case WM_CLOSE:
      if (self->windowClass == WindowClass::Dialog) {
        system.Send(self, WM_COMMAND, MakeCommandParam(IDCANCEL, BN_CLICKED), 0);
      } else {
        system.DestroyWindowTree(self);
      }
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MOVE) system.Input().BeginMoveDrag(self->TopLevel());
      return 0;
    default:
      break;
  }
  switch (self->windowClass) {
    case WindowClass::Button: return ButtonProc(self, message, wParam, lParam);
    case WindowClass::Edit: return EditProc(self, message, wParam, lParam);
    default: return 0;
  }
}

}  // namespace quellor
