#include "ui/OutlineWatch.h"

#include "ui/Graphics.h"

#include <algorithm>

namespace quellor {

void COutlineWatch::Prepare(const CImage& background, const CImage& composition, std::uint8_t alpha) {
  if (&background == m_background && composition.GetWidth() == m_width && composition.GetHeight() == m_height &&
      composition.GetScale() == m_scale && alpha == m_alpha) {
    return;
  }
  m_background = &background;
  m_width = composition.GetWidth();
  m_height = composition.GetHeight();
  m_scale = composition.GetScale();
  m_alpha = alpha;
  m_runs.clear();
  m_hasLast = false;
  // The background alone as the composition draws it first: its own pixels
  // when they are the composition's size, else drawn anew.
  const CPixelBuffer* own = background.PixelsForScale(m_scale);
  CImage bare;
  if (own == nullptr || own->Width() != composition.GetPixelWidth() || own->Height() != composition.GetPixelHeight()) {
    bare = CImage::Create(m_width, m_height, m_scale);
    if (bare.IsEmpty()) return;
    CGraphics graphics(bare);
    graphics.DrawImage(background, 0, 0, m_width, m_height);
  }
  const CPixelBuffer* pixels = bare.IsEmpty() ? own : bare.Pixels();
  const std::uint32_t threshold = static_cast<std::uint32_t>(alpha) << 24;
  const int width = pixels->Width();
  for (int y = 0; y < pixels->Height(); ++y) {
    const std::uint32_t* row = pixels->Row(y);
    int x = 0;
    while (x < width) {
      while (x < width && row[x] >= threshold) ++x;
      const int start = x;
      while (x < width && row[x] < threshold) ++x;
      if (x > start) m_runs.push_back({y, start, x - start});
    }
  }
}

void COutlineWatch::ClearBelow(const CImage& background, CImage& composition, std::uint8_t alpha) {
  if (composition.IsEmpty()) return;
  Prepare(background, composition, alpha);
  CPixelBuffer* pixels = composition.MutablePixels();
  const std::uint32_t threshold = static_cast<std::uint32_t>(alpha) << 24;
  for (const Run& run : m_runs) {
    std::uint32_t* pixel = pixels->Row(run.y) + run.x;
    for (int i = 0; i < run.length; ++i) {
      if (pixel[i] < threshold) pixel[i] = 0;
    }
  }
}

bool COutlineWatch::SameOutline(const CImage& background, const CImage& composition, std::uint8_t alpha) {
  if (composition.IsEmpty()) return false;
  // A window's first composition has nothing to compare with: the runs are
  // found with its second, so the first frame does not wait for them.
  if (!m_hasLast && m_background == nullptr && !m_firstSeen) {
    m_firstSeen = true;
    return false;
  }
  Prepare(background, composition, alpha);
  const CPixelBuffer* pixels = composition.Pixels();
  const std::uint32_t threshold = static_cast<std::uint32_t>(alpha) << 24;
  bool same = m_hasLast;
  std::size_t index = 0;
  for (const Run& run : m_runs) {
    const std::uint32_t* pixel = pixels->Row(run.y) + run.x;
    if (index + run.length > m_inside.size()) m_inside.resize(index + run.length);
    for (int i = 0; i < run.length; ++i, ++index) {
      const unsigned char inside = pixel[i] >= threshold ? 1 : 0;
      same = same && inside == m_inside[index];
      m_inside[index] = inside;
    }
  }
  m_hasLast = true;
  return same;
}

bool COutlineWatch::KeepsOutline(const CRect& area, int scale, std::uint8_t alpha) const {
  if (!m_hasLast || scale != m_scale || alpha != m_alpha) return false;
  const CRect device(area.left * scale, area.top * scale, area.right * scale, area.bottom * scale);
  // The runs go row by row, left to right.
  auto run =
      std::lower_bound(m_runs.begin(), m_runs.end(), device.top, [](const Run& each, int row) { return each.y < row; });
  for (; run != m_runs.end() && run->y < device.bottom; ++run) {
    if (run->x < device.right && run->x + run->length > device.left) return false;
  }
  return true;
}

}  // namespace quellor
