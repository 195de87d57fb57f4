// The composition at the display's scale and without a compositor: at
// double scale a device-pixel surface with the skin's double-size images and
// text at device resolution, in the same logical places; without a
// compositor the soft edge and shadow left out.
#include "res/Resources.h"
#include "tests/ui/KitTestDialog.h"
#include "tests/ui/TextLayoutSlack.h"
#include "ui/ResourceImages.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

namespace quellor::test {
namespace {

constexpr std::array<unsigned, 5> kClose{IDB_CLOSE_NORMAL, 0, IDB_CLOSE_HOVER, IDB_CLOSE_HOVER, 0};
constexpr CPoint kButtonAt{40, 30};
constexpr CPoint kTextAt{30, 110};

// Every device pixel of the last pushed surface, row after row.
struct Pushed {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class ScaleTest : public KitTest {
 protected:
  void Start(const char* text = nullptr) { Start(m_dialog, text); }
  void Start(CKitDialog& dialog, const char* text = nullptr) {
    dialog.m_setUp = [text](CKitDialog& self) {
      self.m_buttonA.LoadImageList(kClose);
      PlaceAt(self.m_buttonA, kButtonAt.x, kButtonAt.y);
      self.RegisterButton(&self.m_buttonA);
      if (text != nullptr) {
        self.m_text.SetFont("微软雅黑", 14, UnitPixel);
        self.m_text.SetTextColor(0xFF000000u);
        self.m_text.SetWindowText(text);
        PlaceAt(self.m_text, kTextAt.x, kTextAt.y);
        self.RegisterTranslucentWnd(&self.m_text);
      }
    };
    ASSERT_TRUE(dialog.Create());
  }
  Pushed Surface() { return Surface(m_dialog); }
  Pushed Surface(CKitDialog& dialog) {
    Pushed pushed;
    const HeadlessWindowState* state = Headless().State(dialog);
    if (state == nullptr || state->surface == nullptr) return pushed;
    pushed.width = state->surface->Width();
    pushed.height = state->surface->Height();
    for (int y = 0; y < pushed.height; ++y) {
      for (int x = 0; x < pushed.width; ++x) pushed.pixels.push_back(Headless().PushedPixel(dialog, x, y));
    }
    return pushed;
  }
  CKitDialog m_dialog;
};

// The double-size rendering of image `id`, as its PNG decodes.
CImage DoubleSize(unsigned id) { return CImage::FromPng(FindDoubleSizePngResource(id)); }

TEST_F(ScaleTest, AtDoubleScaleTheSurfaceHasTwiceThePixelsForTheSameWindow) {
  Headless().SetScaleFactor(2);
  Start();
  CRect window;
  m_dialog.GetWindowRect(&window);
  EXPECT_EQ(window.Size(), CSize(353, 185)) << "the window keeps its logical size";
  const HeadlessWindowState* state = Headless().State(m_dialog);
  ASSERT_NE(state->surface, nullptr);
  EXPECT_EQ(state->surface->Width(), 706);
  EXPECT_EQ(state->surface->Height(), 370);
  EXPECT_EQ(state->surface->Scale(), 2);
  EXPECT_EQ(ControlRect(m_dialog.m_buttonA), CRect(kButtonAt, CSize(37, 37)));
}

// A dialog made at double scale unpacks its background ahead and starts its
// first composition from those pixels; one made before the scale changed
// draws the background into a new surface. Either composition, and a later
// one, is the skin's double-size renderings blended in their places.
TEST_F(ScaleTest, AtDoubleScaleTheImagesAreTheSkinsDoubleSizeRenderings) {
  Headless().SetScaleFactor(2);
  Start();
  CKitDialog madeAtDoubleScale;
  Start(madeAtDoubleScale);
  // The reference: the double-size PNGs blended at twice the logical places.
  const CImage background = DoubleSize(kBackgroundId);
  const CImage button = DoubleSize(IDB_CLOSE_NORMAL);
  ASSERT_EQ(background.GetWidth(), 706);
  ASSERT_EQ(button.GetWidth(), 74);
  const std::shared_ptr<CPixelBuffer> reference = CPixelBuffer::Create(706, 370);
  BlendOver(*reference, *background.Pixels(), 0, 0);
  BlendOver(*reference, *button.Pixels(), 2 * kButtonAt.x, 2 * kButtonAt.y);

  for (CKitDialog* dialog : {&m_dialog, &madeAtDoubleScale}) {
    const char* made = dialog == &m_dialog ? "made at single scale" : "made at double scale";
    for (const char* composition : {"first", "later"}) {
      if (std::string_view(composition) == "later") dialog->UpdateView();
      const Pushed pushed = Surface(*dialog);
      ASSERT_EQ(pushed.width, 706) << made << ", " << composition;
      int mismatches = 0;
      for (int y = 0; y < 370; ++y) {
        for (int x = 0; x < 706; ++x) mismatches += pushed.At(x, y) != reference->Pixel(x, y) ? 1 : 0;
      }
      EXPECT_EQ(mismatches, 0) << made << ", " << composition;
    }
  }
}

TEST_F(ScaleTest, AtDoubleScaleTextIsDrawnAtDeviceResolutionInTheSamePlace) {
  Start("Quellor 电脑配置检测器");
  const Pushed single = Surface();
  Headless().SetScaleFactor(2);
  const Pushed twice = Surface();
  ASSERT_EQ(single.width, 353);
  ASSERT_EQ(twice.width, 706);

  // The text's ink at 1x: what differs from the bare background there.
  const CReference bare({{kBackgroundId, 0, 0}});
  CRect ink(1 << 20, 1 << 20, -1, -1);
  for (int y = kTextAt.y - 4; y < kTextAt.y + 30; ++y) {
    for (int x = kTextAt.x - 4; x < 353; ++x) {
      if (single.At(x, y) == bare.Pixel(x, y)) continue;
      ink = CRect(std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1));
    }
  }
  ASSERT_GT(ink.Width(), 100);

  // Upscaled 1x pixels are uniform in every 2 x 2 block; glyph edges drawn at
  // device resolution are not, and differ from the upscaled ones.
  int splitBlocks = 0;
  int differFromUpscaled = 0;
  CRect inkTwice(1 << 20, 1 << 20, -1, -1);
  const CImage background = DoubleSize(kBackgroundId);
  for (int y = 2 * (ink.top - 4); y < 2 * (ink.bottom + 4); y += 2) {
    for (int x = 2 * (ink.left - 4); x < 2 * (ink.right + 4); x += 2) {
      const std::uint32_t corner = twice.At(x, y);
      if (twice.At(x + 1, y) != corner || twice.At(x, y + 1) != corner || twice.At(x + 1, y + 1) != corner) {
        ++splitBlocks;
      }
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          if (twice.At(x + dx, y + dy) != single.At((x + dx) / 2, (y + dy) / 2)) ++differFromUpscaled;
          if (twice.At(x + dx, y + dy) == background.GetPixel(x + dx, y + dy)) continue;
          inkTwice = CRect(std::min(inkTwice.left, x + dx), std::min(inkTwice.top, y + dy),
                           std::max(inkTwice.right, x + dx + 1), std::max(inkTwice.bottom, y + dy + 1));
        }
      }
    }
  }
  EXPECT_GT(splitBlocks, 200);
  EXPECT_GT(differFromUpscaled, 400);
  // The same place and extent in logical pixels, within a pixel's rounding.
  EXPECT_NEAR(inkTwice.left / 2.0, ink.left, 1.5);
  EXPECT_NEAR(inkTwice.top / 2.0, ink.top, 1.5);
  EXPECT_NEAR(inkTwice.right / 2.0, ink.right, 1.5 + LineEndSlackAtDoubleScale(ink.Width()));
  EXPECT_NEAR(inkTwice.bottom / 2.0, ink.bottom, 1.5);
}

TEST_F(ScaleTest, HitAreasStayInLogicalPixelsAtDoubleScale) {
  Headless().SetScaleFactor(2);
  Start();
  struct Case {
    CPoint point;
    bool clicks;
  };
  // The button covers logical (40, 30) to (77, 67), as at 1x.
  for (const Case& c : {Case{{40, 30}, true}, Case{{76, 66}, true}, Case{{77, 50}, false}, Case{{60, 67}, false},
                        Case{{39, 50}, false}, Case{{80, 60}, false}}) {
    m_dialog.m_clicked.clear();
    Headless().Click(m_dialog, c.point);
    EXPECT_EQ(!m_dialog.m_clicked.empty(), c.clicks) << c.point.x << ", " << c.point.y;
  }
}

TEST_F(ScaleTest, AScaleChangeRecomposesAtTheNewScale) {
  Start();
  const int pushes = Pushes(m_dialog);
  EXPECT_EQ(Surface().width, 353);
  Headless().SetScaleFactor(2);
  EXPECT_EQ(Pushes(m_dialog), pushes + 1);
  EXPECT_EQ(Surface().width, 706);
  Headless().SetScaleFactor(1);
  EXPECT_EQ(Pushes(m_dialog), pushes + 2);
  EXPECT_EQ(Surface().width, 353);
}

// Without a compositor, only the artwork's solid part (half opacity and
// more) is drawn, exactly as with one; the soft edge and the shadow are gone.
void ExpectSolidPartOnly(const Pushed& pushed, const CImage& background, int scale) {
  int shadow = 0;
  int solid = 0;
  int wrongSolid = 0;
  int leftOver = 0;
  for (int y = 0; y < pushed.height; ++y) {
    for (int x = 0; x < pushed.width; ++x) {
      const std::uint32_t alpha = background.GetPixel(x, y) >> 24;
      const std::uint32_t pixel = pushed.At(x, y);
      if (alpha >= 128) {
        ++solid;
        // The close button at its place covers the background.
        const bool onButton = x >= kButtonAt.x * scale && x < (kButtonAt.x + 37) * scale && y >= kButtonAt.y * scale &&
                              y < (kButtonAt.y + 37) * scale;
        if (!onButton && pixel != background.GetPixel(x, y)) ++wrongSolid;
      } else {
        if (alpha > 0) ++shadow;
        if (pixel != 0) ++leftOver;
      }
    }
  }
  EXPECT_GT(shadow, 1000) << "the background has a soft shadow to leave out";
  EXPECT_GT(solid, 1000);
  EXPECT_EQ(wrongSolid, 0);
  EXPECT_EQ(leftOver, 0) << "pixels under half opacity are fully transparent";
}

TEST_F(ScaleTest, WithoutACompositorTheShadowIsLeftOutAtEitherScale) {
  Headless().SetComposited(false);
  Start();
  ExpectSolidPartOnly(Surface(), LoadImageFromResource(kBackgroundId), 1);
  Headless().SetScaleFactor(2);
  ExpectSolidPartOnly(Surface(), DoubleSize(kBackgroundId), 2);
}

TEST_F(ScaleTest, ACompositorThatComesOrGoesRecomposes) {
  Start();
  const CImage background = LoadImageFromResource(kBackgroundId);
  // A pixel of the shadow, under half opacity.
  CPoint shadow(-1, -1);
  for (int x = 0; x < 353 && shadow.x < 0; ++x) {
    const std::uint32_t alpha = background.GetPixel(x, 92) >> 24;
    if (alpha > 0 && alpha < 128) shadow = CPoint(x, 92);
  }
  ASSERT_GE(shadow.x, 0);
  EXPECT_EQ(Headless().PushedPixel(m_dialog, shadow.x, shadow.y), background.GetPixel(shadow.x, shadow.y));
  Headless().SetComposited(false);
  EXPECT_EQ(Headless().PushedPixel(m_dialog, shadow.x, shadow.y), 0u);
  Headless().SetComposited(true);
  EXPECT_EQ(Headless().PushedPixel(m_dialog, shadow.x, shadow.y), background.GetPixel(shadow.x, shadow.y));
}

// The window system rebuilds a window's shape only for pushes that do not
// promise the last one's outline: a new look of a control on the solid
// panel keeps it; a control coming or going over the transparent margin, a
// new scale or a compositor coming or going does not.
TEST_F(ScaleTest, OnlyPushesThatMayChangeTheOutlineAskForANewShape) {
  m_dialog.m_setUp = [](CKitDialog& self) {
    self.m_buttonA.LoadImageList(kClose);
    PlaceAt(self.m_buttonA, kButtonAt.x, kButtonAt.y);
    self.RegisterButton(&self.m_buttonA);
    // Its middle on the top-left corner, over the bare margin.
    self.m_buttonB.LoadImageList(kClose);
    PlaceAt(self.m_buttonB, -18, -18);
    self.RegisterButton(&self.m_buttonB);
    self.m_buttonB.ShowWindow(SW_HIDE);
  };
  ASSERT_TRUE(m_dialog.Create());
  auto outlines = [&] { return Headless().State(m_dialog)->outlineCount; };
  // The outline as the window system would cut it: every pixel that is not
  // fully transparent (the composition leaves none under half opacity
  // without a compositor).
  auto outline = [&] {
    std::vector<bool> inside;
    for (std::uint32_t pixel : Surface().pixels) inside.push_back((pixel >> 24) != 0);
    return inside;
  };
  auto hover = [&](CPoint point) {
    Headless().MouseMove(m_dialog, point);
    Headless().AdvanceClock(1);
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    bool newOutline;
  };
  const Step steps[] = {
      {"hover on the panel's button",
       [&] {
         hover({50, 40});
       },
       false},
      {"press",
       [&] {
         Headless().MouseDown(m_dialog, {50, 40});
       },
       false},
      {"recomposition of the same look", [&] { m_dialog.UpdateView(); }, false},
      {"a button shown over the margin", [&] { m_dialog.m_buttonB.ShowWindow(SW_SHOW); }, true},
      {"the same again", [&] { m_dialog.UpdateView(); }, false},
      {"the button hidden again", [&] { m_dialog.m_buttonB.ShowWindow(SW_HIDE); }, true},
      {"double scale", [&] { Headless().SetScaleFactor(2); }, true},
      {"recomposition at double scale", [&] { m_dialog.UpdateView(); }, false},
      {"no compositor", [&] { Headless().SetComposited(false); }, true},
      {"recomposition without a compositor", [&] { m_dialog.UpdateView(); }, false},
      {"a compositor again", [&] { Headless().SetComposited(true); }, true},
  };
  for (const Step& step : steps) {
    const int pushes = Pushes(m_dialog);
    const int before = outlines();
    const std::vector<bool> last = outline();
    step.act();
    EXPECT_EQ(Pushes(m_dialog), pushes + 1) << step.what;
    EXPECT_EQ(outlines() - before, step.newOutline ? 1 : 0) << step.what;
    // The promise holds: a push said to keep the outline keeps it.
    if (!step.newOutline) {
      EXPECT_EQ(outline(), last) << step.what;
    }
  }
  // The margin's button did change the outline.
  m_dialog.m_buttonB.ShowWindow(SW_SHOW);
  const std::vector<bool> shown = outline();
  m_dialog.m_buttonB.ShowWindow(SW_HIDE);
  EXPECT_NE(outline(), shown);
}

// The skin's images are drawn from the pixels the executable carries, not
// from a copy of them: the same pixels as a copy, for every image, and at
// double scale the double-size rendering all the same.
TEST(SkinImages, DrawFromTheEmbeddedPixelsInPlace) {
  for (unsigned id : ImageIds()) {
    const ImagePixels embedded = FindImagePixels(id);
    const CImage image = LoadImageFromResource(id);
    ASSERT_FALSE(image.IsEmpty()) << id;
    EXPECT_TRUE(image.IsReadOnly()) << id;
    EXPECT_EQ(image.Pixels()->Data(), embedded.pixels.data()) << id;
    const CImage copied = CImage::FromPixels(embedded.width, embedded.height, embedded.pixels);
    int differing = 0;
    for (int y = 0; y < copied.GetHeight(); ++y) {
      for (int x = 0; x < copied.GetWidth(); ++x) differing += image.GetPixel(x, y) != copied.GetPixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << id;
    if (image.HasDoubleSize()) {
      EXPECT_EQ(image.PixelsForScale(2)->Width(), 2 * embedded.width) << id;
    }
  }
}

}  // namespace
}  // namespace quellor::test
