#pragma once

// What an image is to the cairo drawing layer; for the files of this folder
// only. Its pixels are those of a cairo image surface at their scale.
#include "ui/ImageImpl.h"

#include <cairo.h>

namespace quellor {

// cairo's view of the image's pixels, or nullptr for an empty image. The
// image keeps ownership.
cairo_surface_t* CairoSurface(const CImage& image);
// The same for the best pixels to draw into a target of `scale`
// (CImage::PixelsForScale).
cairo_surface_t* CairoSurfaceForScale(const CImage& image, int scale);

}  // namespace quellor
