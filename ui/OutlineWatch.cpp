#include "ui/OutlineWatch.h"

#include "ui/Graphics.h"

namespace quellor {

namespace {

std::uint32_t* PixelRow(const CImage& image, int y) {
  cairo_surface_t* surface = image.Surface();
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                          static_cast<std::size_t>(y) * cairo_image_surface_get_stride(surface));
}

}  // namespace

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
  cairo_surface_t* own = background.SurfaceForScale(m_scale);
  CImage bare;
  if (own == nullptr || cairo_image_surface_get_width(own) != composition.GetPixelWidth() ||
      cairo_image_surface_get_height(own) != composition.GetPixelHeight()) {
    bare = CImage::Create(m_width, m_height, m_scale);
    if (bare.IsEmpty()) return;
    CGraphics graphics(bare);
    graphics.DrawImage(background, 0, 0, m_width, m_height);
  }
  cairo_surface_t* pixels = bare.IsEmpty() ? own : bare.Surface();
  cairo_surface_flush(pixels);
  const std::uint32_t threshold = static_cast<std::uint32_t>(alpha) << 24;
  const int width = cairo_image_surface_get_width(pixels);
  for (int y = 0; y < cairo_image_surface_get_height(pixels); ++y) {
    const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(pixels) + static_cast<std::size_t>(y) * cairo_image_surface_get_stride(pixels));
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
  cairo_surface_flush(composition.Surface());
  const std::uint32_t threshold = static_cast<std::uint32_t>(alpha) << 24;
  for (const Run& run : m_runs) {
    std::uint32_t* pixel = PixelRow(composition, run.y) + run.x;
    for (int i = 0; i < run.length; ++i) {
      if (pixel[i] < threshold) pixel[i] = 0;
    }
  }
  cairo_surface_mark_dirty(composition.Surface());
}

bool COutlineWatch::SameOutline(const CImage& background, const CImage& composition, std::uint8_t alpha) {
  if (composition.IsEmpty()) return false;
  Prepare(background, composition, alpha);
  cairo_surface_flush(composition.Surface());
  const std::uint32_t threshold = static_cast<std::uint32_t>(alpha) << 24;
  bool same = m_hasLast;
  std::size_t index = 0;
  for (const Run& run : m_runs) {
    const std::uint32_t* pixel = PixelRow(composition, run.y) + run.x;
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

}  // namespace quellor
