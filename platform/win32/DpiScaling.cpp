#include "platform/win32/DpiScaling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quellor {

namespace {

int ValidDpi(int dpi) { return dpi > 0 ? dpi : kDefaultDpi; }

// How much of each source index in [0, sourceCount) falls under each of
// targetCount equal cells laid over the same span: per target, its first
// source index and the weights from there, summing to 1.
struct Footprint {
  int first = 0;
  std::vector<float> weights;
};

std::vector<Footprint> Footprints(int sourceCount, int targetCount) {
  std::vector<Footprint> footprints(static_cast<std::size_t>(targetCount));
  const double step = static_cast<double>(sourceCount) / targetCount;
  for (int target = 0; target < targetCount; ++target) {
    const double begin = target * step;
    const double end = std::min<double>(sourceCount, (target + 1) * step);
    Footprint& footprint = footprints[static_cast<std::size_t>(target)];
    footprint.first = std::min(sourceCount - 1, static_cast<int>(std::floor(begin)));
    for (int source = footprint.first; source < sourceCount && source < end; ++source) {
      const double covered = std::min<double>(end, source + 1) - std::max<double>(begin, source);
      if (covered > 0) footprint.weights.push_back(static_cast<float>(covered / (end - begin)));
    }
    if (footprint.weights.empty()) footprint.weights.push_back(1.0F);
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
  if (width <= 0 || height <= 0 || source.Width() <= 0 || source.Height() <= 0) return nullptr;
  std::shared_ptr<CPixelBuffer> target = CPixelBuffer::Create(width, height, source.Scale());
  if (target == nullptr) return nullptr;
  const std::vector<Footprint> columns = Footprints(source.Width(), width);
  const std::vector<Footprint> rows = Footprints(source.Height(), height);

  // Rows first into a float buffer of four channels per pixel (channels of
  // premultiplied pixels mix linearly), then the columns.
  std::vector<float> horizontal(static_cast<std::size_t>(source.Height()) * width * 4);
  for (int y = 0; y < source.Height(); ++y) {
    const std::uint32_t* row = source.Row(y);
    float* out = &horizontal[static_cast<std::size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x) {
      const Footprint& footprint = columns[static_cast<std::size_t>(x)];
      float sum[4] = {0, 0, 0, 0};
      for (std::size_t at = 0; at < footprint.weights.size(); ++at) {
        const std::uint32_t pixel = row[footprint.first + static_cast<int>(at)];
        const float weight = footprint.weights[at];
        for (int channel = 0; channel < 4; ++channel)
          sum[channel] += weight * static_cast<float>((pixel >> (channel * 8)) & 0xFF);
      }
      std::copy(sum, sum + 4, out + static_cast<std::size_t>(x) * 4);
    }
  }
  for (int y = 0; y < height; ++y) {
    const Footprint& footprint = rows[static_cast<std::size_t>(y)];
    std::uint32_t* out = target->Row(y);
    for (int x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (std::size_t at = 0; at < footprint.weights.size(); ++at) {
        const float* in =
            &horizontal[(static_cast<std::size_t>(footprint.first) + at) * width * 4 + static_cast<std::size_t>(x) * 4];
        for (int channel = 0; channel < 4; ++channel) sum[channel] += footprint.weights[at] * in[channel];
      }
      std::uint32_t pixel = 0;
      for (int channel = 0; channel < 4; ++channel) {
        // The sums are weighted means of bytes: within 0 to 255 already.
        const auto value = std::min(255u, static_cast<std::uint32_t>(sum[channel] + 0.5F));
        pixel |= value << (channel * 8);
      }
      // Each colour stays at or below its alpha: the sums keep it so, and
      // rounding is monotonic.
      out[x] = pixel;
    }
  }
  return target;
}

}  // namespace quellor
