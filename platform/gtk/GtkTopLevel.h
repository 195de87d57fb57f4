#pragma once

#include "platform/Backend.h"

#include <gtk/gtk.h>

#include <memory>
#include <vector>

namespace quellor {

class CGtkKeyInput;
class CGtkPopupMenus;
class CGtkTextDrop;

// One top-level window on GTK 3: undecorated, RGBA visual, painted only from
// the last pushed surface, at the window's scale. Fully transparent pixels
// let the pointer through (input shape from the alpha channel); without a
// compositor the window is shaped by the pixels of half opacity and more,
// since the rest would show black. The shape is rebuilt only for a push that
// does not promise the same outline.
// Only events of its own X window reach the framework, and moves made by
// the desktop are reported to the window system. On Wayland the compositor
// places the windows: none is moved, and no position is reported.
class CGtkTopLevel : public ITopLevelBackend {
 public:
  explicit CGtkTopLevel(HWND window);
  ~CGtkTopLevel() override;

  void SetTitle(std::string_view utf8) override;
  void SetIcon(PixelBufferRef image, bool big) override;
  void SetVisible(bool visible) override;
  void SetIconList(std::span<const PixelBufferRef> images) override;
  void SetModal(bool modal) override;
  void SetOwner(ITopLevelBackend* owner) override;
  void Move(CPoint screenPosition) override;
  void PushSurface(PixelBufferRef surface, CPoint screenPosition, bool sameOutline) override;
  // Written over the window's own copy of the last surface, and only the
  // area sent to the X server: a caret that blinks costs its few pixels.
  bool PushSurfaceArea(PixelBufferRef patch, const CRect& area) override;
  void Present() override;
  void BeginMoveDrag() override;
  void SetCursor(CursorShape shape) override;
  int PresentedFrames() const override { return m_presentedFrames; }
  void SetTextInput(const std::optional<TextInputState>& state) override;
  int ScaleFactor() const override;
  bool IsComposited() const override;
  void AccessibleChanged(HWND window, AccessibleChange change) override;
  bool IsActive() const override;
  bool TrackPopupMenu(HWND owner, CPoint client, std::span<const PopupMenuItem> items) override;

  GtkWindow* Window() const { return GTK_WINDOW(m_window); }

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static void OnRealize(GtkWidget*, gpointer self);
  static void OnCompositedChanged(GtkWidget*, gpointer self);
  static void OnScaleFactorChanged(GObject*, GParamSpec*, gpointer self);
  static void OnActiveChanged(GObject*, GParamSpec*, gpointer self);
  static gboolean OnFirstFrameShown(gpointer self);

  bool IsOwnEvent(const GdkWindow* window) const;
  bool ConfigureGivesPosition(const GdkEventConfigure& event) const;
  void Paint(cairo_t* cr);
  void UpdateMapped();
  void UpdateModalHint();
  void UpdateShape();
  void UpdateIcons();

  HWND m_hwnd;
  GtkWidget* m_window = nullptr;
  // The window's keys and input method, context menus and dropped text.
  std::unique_ptr<CGtkKeyInput> m_keys;
  std::unique_ptr<CGtkPopupMenus> m_menus;
  std::unique_ptr<CGtkTextDrop> m_drop;
  // The last pushed pixels, and cairo's view of them for drawing.
  PixelBufferRef m_pixels;
  cairo_surface_t* m_surface = nullptr;
  // The same pixels once parts were pushed over them: a copy of the
  // window's own (the pushed buffer is never written into).
  std::shared_ptr<CPixelBuffer> m_ownPixels;
  // What Present has to draw again (logical pixels): all of a new surface,
  // the parts pushed since.
  CRect m_dirtyArea;
  // The alpha from which the shape was last built (0: no shape yet); the
  // shape of m_surface is up to date while it is set.
  std::uint32_t m_shapeAlpha = 0;
  // The icons as given (the buffers never change); GTK gets them converted.
  PixelBufferRef m_bigIcon;
  PixelBufferRef m_smallIcon;
  std::vector<PixelBufferRef> m_iconList;
  // Icons given, or a shape wanted with a compositor, before the first frame
  // wait for it (m_afterFirstFrameSource: the idle call that then does them).
  bool m_iconsPending = false;
  bool m_shapePending = false;
  guint m_afterFirstFrameSource = 0;
  CPoint m_position;
  int m_width = 0;
  int m_height = 0;
  bool m_visible = false;
  bool m_modal = false;
  // A pushed surface that has not been on the screen yet.
  bool m_drawPending = false;
  CursorShape m_cursor = CursorShape::Arrow;
  int m_presentedFrames = 0;
  // The press that a move drag starts from.
  guint m_pressButton = 1;
  gint m_pressRootX = 0;
  gint m_pressRootY = 0;
  guint32 m_pressTime = 0;
};

}  // namespace quellor
