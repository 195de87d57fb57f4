#include "tests/ui/TextLayoutSlack.h"

namespace quellor::test {

// Wine's GDI+ places glyphs by their advances hinted at the device size,
// which round differently at each scale: a line ends up to 3.5 % earlier
// at double scale (seen on Wine 8: 2.5 of 87 pixels, 7.5 of 270).
double LineEndSlackAtDoubleScale(double length) { return 0.04 * length; }

}  // namespace quellor::test
