#include "platform/win32/DpiScaling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quellor {

namespace {

int ValidDpi(int dpi) { return dpi > 0 ? dpi : kDefaultDpi; }

// Weights in fixed point: each footprint's sum is exactly kOne, so a flat
// colour comes out unchanged, and two passes of 8-bit channels stay within
// 32 bits (255 * kOne * kOne < 2^32).
constexpr int kWeightBits = 12;
constexpr std::uint32_t kOne = 1u << kWeightBits;

// How much of each source index in [0, sourceCount) falls under each of
// targetCount equal cells laid over the same span: per target, its first
// source index and the weights from there.
struct Footprint {
  int first = 0;
  std::vector<std::uint32_t> weights;
};

std::vector<Footprint> Footprints(int sourceCount, int targetCount) {
  std::vector<Footprint> footprints(static_cast<std::size_t>(targetCount));
  const double step = static_cast<double>(sourceCount) / targetCount;
  for (int target = 0; target < targetCount; ++target) {
    const double begin = target * step;
    const double end = std::min<double>(sourceCount, (target + 1) * step);
    Footprint& footprint = footprints[static_cast<std::size_t>(target)];
    footprint.first = std::min(sourceCount - 1, static_cast<int>(std::floor(begin)));
    std::uint32_t total = 0;
    std::size_t largest = 0;
    for (int source = footprint.first; source < sourceCount && source < end; ++source) {
      const double covered = std::min<double>(end, source + 1) - std::max<double>(begin, source);
      const auto weight = static_cast<std::uint32_t>(std::lround(covered / (end - begin) * kOne));
      if (!footprint.weights.empty() && weight > footprint.weights[largest]) largest = footprint.weights.size();
      footprint.weights.push_back(weight);
      total += weight;
    }
    if (footprint.weights.empty()) {
      footprint.weights.push_back(kOne);
    } else {
      // The rounding's remainder goes to the largest share.
      footprint.weights[largest] += kOne - total;
    }
  }
  return footprints;
}

}  // namespace

int ScaleFactorForDpi(int dpi) { return std::max(1, (ValidDpi(dpi) + kDefaultDpi - 1) / kDefaultDpi); }

int DeviceFromLogical(int logical, int dpi) {
  return static_cast<int>(std::lround(static_cast<double>(logical) * ValidDpi(dpi) / kDefaultDpi));
}

int LogicalFromDevice(int device, int dpi) {
  return static_cast<int>(std::lround(static_cast<double>(device) * kDefaultDpi / ValidDpi(dpi)));
}

int LogicalPointFromDevice(int device, int dpi) {
  return static_cast<int>(std::floor(static_cast<double>(device) * kDefaultDpi / ValidDpi(dpi)));
}

std::shared_ptr<CPixelBuffer> ResampleArea(const CPixelBuffer& source, int width, int height) {
  return ResampleAreaPart(source, width, height, CRect(0, 0, width, height));
}

std::shared_ptr<CPixelBuffer> ResampleAreaPart(const CPixelBuffer& source, int width, int height, const CRect& part) {
  if (width <= 0 || height <= 0 || source.Width() <= 0 || source.Height() <= 0) return nullptr;
  if (part.IsRectEmpty() || part.left < 0 || part.top < 0 || part.right > width || part.bottom > height) return nullptr;
  std::shared_ptr<CPixelBuffer> target = CPixelBuffer::Create(part.Width(), part.Height(), source.Scale());
  if (target == nullptr) return nullptr;
  const std::vector<Footprint> columns = Footprints(source.Width(), width);
  const std::vector<Footprint> rows = Footprints(source.Height(), height);
  // The source rows under the part's rows.
  const int firstRow = rows[static_cast<std::size_t>(part.top)].first;
  const Footprint& lastFootprint = rows[static_cast<std::size_t>(part.bottom - 1)];
  const int endRow = lastFootprint.first + static_cast<int>(lastFootprint.weights.size());
  const int partWidth = part.Width();

  // Rows first into four sums per pixel (channels of premultiplied pixels
  // mix linearly), then the columns.
  std::vector<std::uint32_t> horizontal(static_cast<std::size_t>(endRow - firstRow) * partWidth * 4);
  for (int y = firstRow; y < endRow; ++y) {
    const std::uint32_t* row = source.Row(y);
    std::uint32_t* out = &horizontal[static_cast<std::size_t>(y - firstRow) * partWidth * 4];
    for (int x = part.left; x < part.right; ++x, out += 4) {
      const Footprint& footprint = columns[static_cast<std::size_t>(x)];
      std::uint32_t sum[4] = {0, 0, 0, 0};
      const std::uint32_t* in = row + footprint.first;
      for (const std::uint32_t weight : footprint.weights) {
        const std::uint32_t pixel = *in++;
        sum[0] += weight * (pixel & 0xFF);
        sum[1] += weight * ((pixel >> 8) & 0xFF);
        sum[2] += weight * ((pixel >> 16) & 0xFF);
        sum[3] += weight * (pixel >> 24);
      }
      std::copy(sum, sum + 4, out);
    }
  }
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(partWidth) * 4);
  for (int y = part.top; y < part.bottom; ++y) {
    const Footprint& footprint = rows[static_cast<std::size_t>(y)];
    std::fill(sums.begin(), sums.end(), 0u);
    for (std::size_t at = 0; at < footprint.weights.size(); ++at) {
      const std::uint32_t weight = footprint.weights[at];
      const std::uint32_t* in =
          &horizontal[(static_cast<std::size_t>(footprint.first - firstRow) + at) * partWidth * 4];
      for (std::size_t each = 0; each < sums.size(); ++each) sums[each] += weight * in[each];
    }
    // Each colour stays at or below its alpha: the sums keep it so, and
    // rounding is monotonic.
    constexpr std::uint32_t kHalf = 1u << (2 * kWeightBits - 1);
    std::uint32_t* out = target->Row(y - part.top);
    for (int x = 0; x < partWidth; ++x) {
      const std::uint32_t* sum = &sums[static_cast<std::size_t>(x) * 4];
      std::uint32_t pixel = 0;
      for (int channel = 0; channel < 4; ++channel)
        pixel |= std::min(255u, (sum[channel] + kHalf) >> (2 * kWeightBits)) << (channel * 8);
      out[x] = pixel;
    }
  }
  return target;
}

// The target pixels whose footprints reach into `area` of the source (device
// pixels of both), a pixel more on each side for the rounding of the cells'
// edges.
CRect ResampledPart(const CRect& area, int sourceWidth, int sourceHeight, int width, int height) {
  const auto low = [](int at, int from, int to) {
    return std::max(0, static_cast<int>(std::floor(static_cast<double>(at) * to / from)) - 1);
  };
  const auto high = [](int at, int from, int to) {
    return std::min(to, static_cast<int>(std::ceil(static_cast<double>(at) * to / from)) + 1);
  };
  return CRect(low(area.left, sourceWidth, width), low(area.top, sourceHeight, height),
               high(area.right, sourceWidth, width), high(area.bottom, sourceHeight, height));
}

}  // namespace quellor
