// The default processing of the built-in window classes: what a control
// does with a message that no object takes, or that its object leaves to
// Default() or to the base handler.
#include "platform/Utf8.h"
#include "platform/WindowSystem.h"

#include <string>
#include <string_view>

namespace quellor {

namespace {

constexpr CursorData kArrowCursor{CursorShape::Arrow};
constexpr CursorData kHandCursor{CursorShape::Hand};
constexpr CursorData kIBeamCursor{CursorShape::IBeam};
constexpr CursorData kWaitCursor{CursorShape::Wait};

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

HCURSOR StandardCursor(int cursorId) {
  switch (cursorId) {
    case IDC_HAND: return &kHandCursor;
    case IDC_IBEAM: return &kIBeamCursor;
    case IDC_WAIT: return &kWaitCursor;
    case IDC_ARROW: return &kArrowCursor;
    default: return nullptr;
  }
}

LRESULT DefaultWindowProc(HWND self, UINT message, WPARAM wParam, LPARAM lParam) {
  CWindowSystem& system = CWindowSystem::Get();
  if (!system.IsWindow(self)) return 0;
  switch (message) {
    case WM_SETCURSOR: {
      HWND over = reinterpret_cast<HWND>(wParam);
      const bool text = system.IsWindow(over) && over->windowClass == WindowClass::Edit;
      system.SetCursor(StandardCursor(text ? IDC_IBEAM : IDC_ARROW));
      return 1;
    }
    case WM_SETTEXT: {
      const std::string_view text = *reinterpret_cast<const std::string_view*>(lParam);
      const bool changed = self->text != text;
      self->text = std::string(text);
      if (self->native != nullptr) self->native->SetTitle(text);
      if (changed) NotifyAccessible(self, AccessibleChange::Text);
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
