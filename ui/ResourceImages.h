#pragma once

#include "ui/Image.h"

namespace quellor {

// Image `id` of the executable's resources (res/Resources.h), made anew on
// each call, so every call yields an image of its own. Its pixels are the
// executable's, lent read-only (CImage::FromConstPixels), so no image can
// change what another shows. An unknown id (0 included) gives an empty
// image: it reads 0 x 0 and draws nothing.
CImage LoadImageFromResource(unsigned id);

}  // namespace quellor
