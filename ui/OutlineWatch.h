#pragma once

#include "platform/Geometry.h"
#include "ui/Image.h"

#include <cstdint>
#include <vector>

namespace quellor {

// Tells cheaply whether a window's new composition has the same outline as
// the one before: the same pixels at or above an alpha threshold. Every
// composition starts from the same background and only blends over it,
// which never lowers a pixel's alpha, so only the pixels where the
// background alone stays below the threshold can change the outline. They
// are the thin margin of the artwork; comparing every pixel would cost as
// much as putting the surface on the screen.
class COutlineWatch {
 public:
  // Makes every pixel of `composition` (composed over `background` drawn at
  // its full size) that is below `alpha` fully transparent.
  void ClearBelow(const CImage& background, CImage& composition, std::uint8_t alpha);
  // Whether `composition`, composed over `background`, has the same outline
  // at `alpha` as the composition given last; remembers this one's. A new
  // background, size, scale or threshold makes a new outline. The very
  // first composition is only counted (it is never the same as none): the
  // outline is first remembered from the second.
  bool SameOutline(const CImage& background, const CImage& composition, std::uint8_t alpha);
  // Whether a composition over the same background that differs from the
  // last one looked at only inside `area` (logical pixels) keeps its
  // outline at `alpha` and `scale`: so where the background alone is at or
  // above the threshold all over the area, as inside the artwork. False
  // when there is no such last outline (none looked at yet, another scale
  // or threshold).
  bool KeepsOutline(const CRect& area, int scale, std::uint8_t alpha) const;

 private:
  // A row's run of device pixels where the background is below the threshold.
  struct Run {
    int y;
    int x;
    int length;
  };
  void Prepare(const CImage& background, const CImage& composition, std::uint8_t alpha);

  const CImage* m_background = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_scale = 0;
  std::uint8_t m_alpha = 0;
  std::vector<Run> m_runs;
  // Per pixel of the runs: at or above the threshold in the last composition.
  std::vector<unsigned char> m_inside;
  bool m_hasLast = false;
  // A first composition went by without being looked at.
  bool m_firstSeen = false;
};

}  // namespace quellor
