#pragma once

#include <cstdint>
#include <string>

namespace quellor {

// The four display lines of one detection run and the byte count that the
// memory line is formed from. The submit dialog shows the strings in the
// order CpuName, GpuName, MemoryText, OsName.
//
// The strings are UTF-8 on every platform, because the windows draw UTF-8.
// Each probe converts once, where the text enters the summary: Windows from
// its ANSI code page (IQueryService::SummaryText,
// IDetectionPlatform::SummaryText). The report keeps the platform's own
// bytes (Windows: the ANSI code page), since the request and its checksum
// are made of them; so a name in the summary and the same name in the report
// are equal bytes only where both are plain ASCII or the platform is Linux.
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
