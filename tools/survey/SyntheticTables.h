#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The synthetic population's hardware, each entry with its weight and the
// items the survey must count it as, written by hand.
namespace quellor::survey::synthetic {

struct OsEntry {
  const char* caption;  // UTF-8; GBK in the report when `gbk`
  const char* architecture;
  bool gbk;
  int weight;
  const char* os;
  const char* architectureItem;
};

struct CpuEntry {
  const char* name;
  int clock;
  int cores;
  int weight;
  const char* vendor;
  const char* model;
  const char* coresItem;
  const char* clockItem;
};

struct MemoryEntry {
  std::vector<std::int64_t> modules;  // capacities in bytes
  int weight;
  const char* memory;
  const char* modulesItem;
};

struct AdapterEntry {
  const char* caption;  // UTF-8; GBK in the report when the OS is
  std::int64_t adapterRam;
  bool unsignedRam;  // written as an unsigned number (4293918720), as a VT_UI4 would be
};

struct GpuEntry {
  std::vector<AdapterEntry> adapters;
  int weight;
  const char* model;
  const char* vendor;
  const char* videoMemory;
  const char* primary;
};

const std::vector<OsEntry>& WindowsSystems();
const std::vector<OsEntry>& LinuxSystems();
const std::vector<CpuEntry>& Processors();
const std::vector<MemoryEntry>& WindowsMemory();
const std::vector<MemoryEntry>& LinuxMemory();
const std::vector<GpuEntry>& WindowsGraphics();
const std::vector<GpuEntry>& LinuxGraphics();

}  // namespace quellor::survey::synthetic
