#pragma once

#include "detect/QueryService.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quellor {

// What a detection run needs from the system it runs on. The run's logic
// (RunDetection in DetectionRun.h) is portable; each platform supplies the
// raw facts through this interface, and tests supply fakes.
class IDetectionPlatform {
 public:
  virtual ~IDetectionPlatform() = default;

  // Sets up the query service. Null means the run cannot start: the report
  // is then the failure form. The run releases the service before it returns.
  virtual std::unique_ptr<IQueryService> ConnectQueryService() = 0;

  // The raw serial number text of the first drive that answers, as the
  // drive reports it (before the byte-pair normalisation); "" when that drive
  // has none; nullopt when no drive answers.
  virtual std::optional<std::string> ReadFirstDriveSerial() = 0;

  // The first network adapter's address as twelve capital hex digits, or "".
  virtual std::string ReadAdapterAddress() = 0;

  // The DirectX version text; nullopt where the system has none.
  virtual std::optional<std::string> ReadDirectXVersion() = 0;

  // The processor's name, untrimmed.
  virtual std::optional<std::string> ReadProcessorName() = 0;

  // The processor's nominal clock in MHz.
  virtual std::optional<std::uint32_t> ReadProcessorClock() = 0;

  // The number of logical processors online; never fails.
  virtual std::uint32_t ReadProcessorCount() = 0;

  // The UTF-8 form of a text this platform read (the processor name), for
  // the summary. Text that already is UTF-8 (Linux) stays as it is.
  virtual std::string SummaryText(std::string_view text) const { return std::string(text); }
};

}  // namespace quellor
