/*
 * Gives the tests a complete set of labels for one machine, so they can count machines without
 * reading a report.
 */
#pragma once

#include <string>

#include "site/survey/MachineItems.h"

namespace quellor::survey::fixtures {

// A machine's items, every category filled, the graphics model as given.
inline MachineItems Items(std::string os, std::string gpuModel = "NVIDIA GeForce RTX 3060",
                          std::string memory = "16G") {
  MachineItems items;
  items[Category::kOs] = std::move(os);
  items[Category::kArchitecture] = "64 位";
  items[Category::kCpuVendor] = "Intel";
  items[Category::kCpuModel] = "Intel Core i5-10400";
  items[Category::kLogicalProcessors] = "12-15";
  items[Category::kCpuClock] = "2800-3199 MHz";
  items[Category::kMemory] = std::move(memory);
  items[Category::kMemoryModules] = "2";
  // Copied here because the next line moves gpuModel away. The vendor and the other fixed labels
  // stay the same whatever model is given.
  items.gpuCaption = gpuModel;
  items[Category::kGpuModel] = std::move(gpuModel);
  items[Category::kGpuVendor] = "NVIDIA";
  items[Category::kVideoMemory] = "4 GB 及以上";
  items[Category::kPrimaryGpu] = "独立显卡";
  return items;
}

}  // namespace quellor::survey::fixtures
