#pragma once

#include <cstdint>
#include <string>

namespace quellor {

// The four display lines of one detection run and the byte count that the
// memory line is formed from. The submit dialog shows the strings in the
// order CpuName, GpuName, MemoryText, OsName.
struct HardwareSummary {
  // The processor name exactly as the system holds it (leading spaces kept);
  // empty when it could not be read.
  std::string CpuName;
  // The caption of the last video adapter that delivered its caption as text.
  std::string GpuName;
  // FormatMemoryText(MemoryTotal), formed by the caller after the run.
  std::string MemoryText;
  // The caption of the last operating system instance that delivered one.
  std::string OsName;
  // Sum of every memory module's capacity in bytes. The caller sets it to 0
  // before a run; the run only adds to it.
  std::int64_t MemoryTotal = 0;
};

// Whole gibibytes as "<n>G" from 1 GiB up, otherwise whole mebibytes as
// "<n>M"; the fraction is dropped (3.5 GiB gives "3G", 1 MiB - 1 gives "0M").
std::string FormatMemoryText(std::int64_t memoryTotal);

}  // namespace quellor
