#include "detect/WmiQueryRunner.h"

#include "detect/CapacityText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quellor {

Json::Value ConvertVariant(const Variant& value) {
  const auto bits = value.IntegerBits();
  switch (value.Type()) {
    case VT_NULL: return Json::Value(0);
    case VT_I1: return Json::Value(static_cast<Json::Int>(static_cast<std::int8_t>(bits)));
    case VT_I2: return Json::Value(static_cast<Json::Int>(static_cast<std::int16_t>(bits)));
    case VT_I4:
    case VT_I8:  // only the low-order 32 bits survive
      return Json::Value(static_cast<Json::Int>(static_cast<std::uint32_t>(bits)));
    case VT_UI1: return Json::Value(static_cast<Json::UInt>(static_cast<std::uint8_t>(bits)));
    case VT_UI2: return Json::Value(static_cast<Json::UInt>(static_cast<std::uint16_t>(bits)));
    case VT_UI4: return Json::Value(static_cast<Json::UInt>(static_cast<std::uint32_t>(bits)));
    case VT_BSTR: {
      const std::string& text = value.TextValue();
      return Json::Value(std::string(text.c_str(), std::strlen(text.c_str())));
    }
    default: return Json::Value("Unknown DataType: " + std::to_string(value.Type()));
  }
}

namespace {

void ApplySummaryRules(HardwareSummary& summary, std::string_view className, std::string_view property,
                       const std::string& text) {
  if (className == "Win32_OperatingSystem" && property == "Caption") {
    summary.OsName = text;
  } else if (className == "Win32_VideoController" && property == "Caption") {
    summary.GpuName = text;
  } else if (className == "Win32_PhysicalMemory" && property == "Capacity") {
    // A sum past the 64-bit range stays at its limit rather than wrapping
    // into a negative memory size.
    std::int64_t sum = 0;
    if (__builtin_add_overflow(summary.MemoryTotal, ParseCapacity(text), &sum)) {
      sum = summary.MemoryTotal > 0 ? INT64_MAX : INT64_MIN;
    }
    summary.MemoryTotal = sum;
  }
}

}  // namespace

HRESULT RunWmiQuery(IQueryService& service, Json::Value& report, HardwareSummary& summary, std::string_view className,
                    const std::vector<std::string>& properties) {
  const std::string key(className);
  std::unique_ptr<IQueryEnumerator> enumerator;
  const HRESULT status = service.ExecQuery(className, properties, enumerator);
  if (status < 0 || !enumerator) {
    report[key] = Json::Value(Json::nullValue);
    return status < 0 ? status : E_FAIL;
  }

  for (Json::ArrayIndex counter = 0;; ++counter) {
    std::unique_ptr<IQueryObject> instance = enumerator->Next();
    if (!instance) break;
    for (const std::string& property : properties) {
      Variant value;
      if (instance->Get(property, value) < 0) continue;
      Json::Value converted = ConvertVariant(value);
      if (value.Type() == VT_BSTR) {
        ApplySummaryRules(summary, className, property, service.SummaryText(converted.asString()));
      }
      report[key][counter][property] = std::move(converted);
    }
  }
  return S_OK;
}

}  // namespace quellor
