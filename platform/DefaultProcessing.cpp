// The default processing of the built-in window classes: what a control
// does with a message its object leaves to Default() or to the base handler.
#include "platform/Utf8.h"
#include "platform/WindowSystem.h"
#include "platform/Wnd.h"

namespace quellor {

namespace {

// A click only reports BN_CLICKED: no button checks itself. Whoever gives a
// button its behaviour sets the check (the kit's image button does).
void NotifyClicked(HWND button) {
  CWindowSystem::Get().Send(button->parent, WM_COMMAND, MakeCommandParam(button->id, BN_CLICKED),
                            reinterpret_cast<LPARAM>(button));
}

LRESULT ButtonProc(HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
  CWindowSystem& system = CWindowSystem::Get();
  switch (message) {
    case WM_LBUTTONDOWN:
      system.SetFocus(self);
      if (!system.IsWindow(self)) return 0;
      system.Input().SetCapture(self);
      self->buttonPushed = true;
      return 0;
    case WM_LBUTTONUP: {
      // The press that began on this button holds the capture until now.
      const bool pressedHere = system.Input().Capture() == self;
      self->buttonPushed = false;
      if (pressedHere) system.Input().ReleaseCapture();
      const CRect client(CPoint(0, 0), self->rect.Size());
      if (pressedHere && client.PtInRect(PointFromParam(lParam))) NotifyClicked(self);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // The press is over without a release: no click comes of it.
      self->buttonPushed = false;
      return 0;
    case WM_KEYDOWN:
      // The focus may stay on a button that was hidden or disabled since.
      if (wParam == VK_SPACE && self->IsVisible() && self->IsEnabled()) self->buttonPushed = true;
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && self->buttonPushed) {
        self->buttonPushed = false;
        NotifyClicked(self);
      }
      return 0;
    case BM_GETCHECK: return self->buttonChecked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK: self->buttonChecked = wParam == BST_CHECKED; return 0;
    case BM_GETSTATE: return (self->buttonChecked ? BST_CHECKED : 0) | (self->buttonPushed ? BST_PUSHED : 0);
    case BM_SETSTATE: self->buttonPushed = wParam != 0; return 0;
    case BM_CLICK:
      if (self->IsEnabled()) NotifyClicked(self);
      return 0;
    default: return 0;
  }
}

LRESULT EditProc(HWND self, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_LBUTTONDOWN: CWindowSystem::Get().SetFocus(self); return 0;
    case WM_CHAR:
      if (wParam == 8) {
        PopBackUtf8(self->text);
      } else if (wParam >= 32 && wParam != 127) {
        AppendUtf8(self->text, static_cast<char32_t>(wParam));
      }
      return 0;
    default: return 0;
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
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if ((message == WM_RBUTTONDOWN) == system.Backend().Conventions().contextMenuOnPress) {
        system.Send(self, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(self),
                    MakePointParam(self->ScreenOrigin() + PointFromParam(lParam)));
      }
      return 0;
    case WM_CONTEXTMENU: return self->parent != nullptr ? system.Send(self->parent, WM_CONTEXTMENU, wParam, lParam) : 0;
    case WM_KEYDOWN:
      // The keyboard's two ways to the context menu, with no pointer to
      // place it by.
      if (wParam == VK_APPS || (wParam == VK_F10 && (system.Input().Modifiers() & kModifierShift) != 0)) {
        system.Send(self, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(self), MakePointParam(CPoint(-1, -1)));
        return 0;
      }
      break;
    default: break;
  }
  switch (self->windowClass) {
    case WindowClass::Button: return ButtonProc(self, message, wParam, lParam);
    case WindowClass::Edit: return EditProc(self, message, wParam, lParam);
    default: return 0;
  }
}

}  // namespace quellor
