#pragma once

#include "platform/PixelBuffer.h"

#include <vector>

namespace quellor {

// The pixels as a PNG file's bytes, with straight alpha as PNG keeps it;
// empty when they cannot be encoded.
std::vector<unsigned char> EncodePng(const CPixelBuffer& pixels);

}  // namespace quellor
