#pragma once

#include "platform/Geometry.h"
#include "platform/PixelBuffer.h"

namespace quellor {

// Windows gives a per-monitor-aware program every size in device pixels and
// a DPI per monitor (96 is 100 %). The framework's windows work in logical
// pixels and compose at an integer scale (the 2x skin images), so:
//   - a window's scale factor is the DPI's scale rounded up: 100 % gives 1,
//     125 % to 200 % give 2, 225 % to 300 % give 3;
//   - logical coordinates are device ones divided by DPI / 96, so a window
//     has the same logical size on every monitor;
//   - at a fractional DPI the surface composed at that integer scale is
//     resampled down to the device size (ResampleArea): sharper than
//     composing at scale 1 and enlarging, and the kit needs no fractional
//     drawing.
constexpr int kDefaultDpi = 96;

int ScaleFactorForDpi(int dpi);
// A logical length or screen coordinate in device pixels at the DPI, and
// back (both to the nearest: a position survives the round trip).
int DeviceFromLogical(int logical, int dpi);
int LogicalFromDevice(int device, int dpi);
// A pointer position: the logical pixel the device pixel lies in.
int LogicalPointFromDevice(int device, int dpi);

// The premultiplied pixels resampled to width x height device pixels with
// an area (box) filter: each target pixel is the coverage-weighted mean of
// the source pixels under it, which keeps edges and thin lines even when
// shrinking by a factor between 1/2 and 1, and never rings. The result's
// scale is the source's. nullptr when a size is not positive.
std::shared_ptr<CPixelBuffer> ResampleArea(const CPixelBuffer& source, int width, int height);
// The part `part` (device pixels of the width x height result) of what
// ResampleArea gives, alone: the same pixels, in a buffer of the part's
// size. nullptr for a part outside the result.
std::shared_ptr<CPixelBuffer> ResampleAreaPart(const CPixelBuffer& source, int width, int height, const CRect& part);
// The pixels of a width x height resampling that a change of `area` of the
// source (device pixels of both) can change.
CRect ResampledPart(const CRect& area, int sourceWidth, int sourceHeight, int width, int height);

}  // namespace quellor
