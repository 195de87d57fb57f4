// A kit text field in a real top-level window whose caret blinks: after
// each blink (a push of the caret's part alone) the probe reads the
// window's pixels back from the X server, then composes and pushes the
// whole window and reads them again. Both must be the same words. A text of
// another control runs across the caret, as the parts must show it. Prints
//   ready                    the window is shown
//   blink N same|differ K    blink N, K of the window's pixels differing
// and ends after three blinks with 0 when all were the same, else 1 (2:
// the blinks did not come, 3: no pixels from the server).
#include "platform/WinApp.h"
#include "platform/gtk/GtkBackend.h"
#include "res/ResourceIds.h"
#include "ui/TranslucentDialog.h"
#include "ui/TranslucentEdit.h"
#include "ui/TranslucentText.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace quellor {

namespace {

constexpr int kFieldId = 1001;
constexpr int kTextId = 1002;
constexpr std::array kItems{
    DialogItemTemplate{kFieldId, DialogItemKind::Edit, 20, 40, 117, 12, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    DialogItemTemplate{kTextId, DialogItemKind::Static, 20, 20, 40, 8, "", WS_CHILD | WS_VISIBLE},
};
constexpr DialogTemplate kProbeTemplate{600, 236,   110, WS_POPUP | WS_SYSMENU | DS_SETFONT, "", "MS Shell Dlg",
                                        8,   kItems};
constexpr char kTitle[] = "Quellor partial push probe";
constexpr UINT_PTR kWatchTimer = 98;
constexpr UINT_PTR kGiveUpTimer = 99;
constexpr int kBlinks = 3;

void Say(const char* format, int a = 0, int b = 0) {
  std::printf(format, a, b);
  std::printf("\n");
  std::fflush(stdout);
}

class CProbeDialog : public CTranslucentDialog {
 public:
  CProbeDialog() : CTranslucentDialog(&kProbeTemplate, IDB_SUCCESS_BACKGROUND) {}

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kFieldId, m_field);
    DDX_Control(pDX, kTextId, m_text);
  }
  void OnInitChildrenWnds() override {
    m_field.SetFont("Arial", 14, UnitPixel);
    m_field.SetTextColor(0xFFFFFFFFu);
    m_field.SetText("138 0013");
    RegisterTranslucentWnd(&m_field);
    m_text.SetFont("Arial", 14, UnitPixel);
    m_text.SetTextColor(0xFFFFD040u);
    RegisterTranslucentWnd(&m_text);
  }
  bool OnInitDialog() override {
    CTranslucentDialog::OnInitDialog();
    SetWindowText(kTitle);
    m_field.SetFocus();
    // The text's rectangle ends left of the caret; its words run across it.
    CRect field;
    m_field.GetWindowRect(&field);
    ScreenToClient(&field);
    const int caretX = (field.left + field.right) / 2 + 28;
    m_text.SetWindowText("WWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    m_text.SetWindowPos(nullptr, caretX - 40, field.top, 30, field.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateView();
    m_caretShown = m_field.IsCaretShown();
    SetTimer(kWatchTimer, 20);
    SetTimer(kGiveUpTimer, 30000);
    Say("ready");
    return true;
  }
  void OnTimer(UINT_PTR id) override {
    if (id == kGiveUpTimer) EndDialog(2);
    if (id != kWatchTimer || m_field.IsCaretShown() == m_caretShown) return;
    // The blink has pushed its part and put it on the screen.
    m_caretShown = m_field.IsCaretShown();
    const std::optional<std::vector<std::uint32_t>> partial = ReadBack();
    UpdateView();
    const std::optional<std::vector<std::uint32_t>> whole = ReadBack();
    if (!partial || !whole || partial->size() != whole->size()) {
      EndDialog(3);
      return;
    }
    int differing = 0;
    for (std::size_t i = 0; i < whole->size(); ++i) differing += (*partial)[i] != (*whole)[i] ? 1 : 0;
    ++m_blinks;
    Say(differing == 0 ? "blink %d same %d" : "blink %d differ %d", m_blinks, differing);
    m_allSame = m_allSame && differing == 0;
    if (m_blinks == kBlinks) EndDialog(m_allSame ? 0 : 1);
  }

 private:
  // The window's own pixels as the X server holds them (its visual is 32
  // bits: premultiplied ARGB words), device pixels.
  std::optional<std::vector<std::uint32_t>> ReadBack() {
    GdkWindow* window = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* each = toplevels; each != nullptr; each = each->next) {
      const char* title = gtk_window_get_title(GTK_WINDOW(each->data));
      if (title != nullptr && std::strcmp(title, kTitle) == 0) window = gtk_widget_get_window(GTK_WIDGET(each->data));
    }
    g_list_free(toplevels);
    if (window == nullptr) return std::nullopt;
    Display* display = GDK_WINDOW_XDISPLAY(window);
    const int scale = gdk_window_get_scale_factor(window);
    const int width = gdk_window_get_width(window) * scale;
    const int height = gdk_window_get_height(window) * scale;
    XImage* image = XGetImage(display, GDK_WINDOW_XID(window), 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) return std::nullopt;
    std::vector<std::uint32_t> pixels;
    if (image->bits_per_pixel == 32) {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)));
    }
    XDestroyImage(image);
    if (pixels.empty()) return std::nullopt;
    return pixels;
  }

  CTranslucentEdit m_field;
  CTranslucentText m_text;
  bool m_caretShown = false;
  int m_blinks = 0;
  bool m_allSame = true;
};

}  // namespace

}  // namespace quellor

int main(int argc, char** argv) {
  if (!quellor::UseGtkBackend(&argc, &argv)) return 77;
  quellor::CProbeDialog dialog;
  return static_cast<int>(dialog.DoModal());
}
