#pragma once

namespace quellor::test {

// How far, in logical pixels, the end of a line of `length` logical pixels
// may move between a single-scale and a double-scale composition, beyond a
// pixel's rounding. Each drawing library has its own (one file per library):
// the text's start, top and bottom move no more than the rounding anywhere.
double LineEndSlackAtDoubleScale(double length);

}  // namespace quellor::test
