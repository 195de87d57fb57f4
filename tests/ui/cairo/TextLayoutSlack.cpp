#include "tests/ui/TextLayoutSlack.h"

namespace quellor::test {

// pango lays lines out without hinting their advances, in logical units:
// a line is as long at every scale.
double LineEndSlackAtDoubleScale(double) { return 0; }

}  // namespace quellor::test
