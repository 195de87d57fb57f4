#include "site/survey/SurveyReport.h"

#include <json/reader.h>
#include <json/value.h>

#include <memory>

#include "detect/WmiQueryRunner.h"

namespace quellor::survey {
namespace {

const Json::Value* Member(const Json::Value& object, std::string_view key) {
  if (!object.isObject()) return nullptr;
  return object.find(key.data(), key.data() + key.size());
}

std::optional<std::string> StringMember(const Json::Value& object, std::string_view key) {
  const Json::Value* member = Member(object, key);
  if (member == nullptr || !member->isString()) return std::nullopt;
  const char* begin = nullptr;
  const char* end = nullptr;
  member->getString(&begin, &end);
  return std::string(begin, end);
}

std::optional<std::int64_t> IntegerMember(const Json::Value& object, std::string_view key) {
  const Json::Value* member = Member(object, key);
  if (member == nullptr || !member->isIntegral() || !member->isInt64()) return std::nullopt;
  return member->asInt64();
}

const Json::Value* ArrayMember(const Json::Value& object, std::string_view key) {
  const Json::Value* member = Member(object, key);
  return member != nullptr && member->isArray() ? member : nullptr;
}

}  // namespace

SurveyReport ReadSurveyReport(std::string_view reportText) {
  SurveyReport result;
  Json::Value report;
  // One reader per thread: building one costs more than reading a report.
  thread_local const std::unique_ptr<Json::CharReader> reader = [] {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  try {
    if (!reader->parse(reportText.data(), reportText.data() + reportText.size(), &report, nullptr)) return result;
  } catch (const std::exception&) {
    return result;
  }
  if (!report.isObject()) return result;

  if (const Json::Value* systems = ArrayMember(report, "Win32_OperatingSystem")) {
    for (const Json::Value& system : *systems) {
      if (std::optional<std::string> caption = StringMember(system, "Caption")) {
        result.osCaption = std::move(caption);
        result.osArchitecture = StringMember(system, "OSArchitecture");
      }
    }
  }
  if (const Json::Value* cpu = Member(report, "cpu")) {
    result.cpuName = StringMember(*cpu, "name");
    result.cpuClockMhz = IntegerMember(*cpu, "clock");
    result.logicalProcessors = IntegerMember(*cpu, "core");
  }
  if (const Json::Value* modules = ArrayMember(report, "Win32_PhysicalMemory")) {
    result.memoryModules = static_cast<std::int64_t>(modules->size());
    // The summary's sum: each capacity read as "%I64d" reads it, the sum
    // held at the 64-bit limits.
    std::int64_t total = 0;
    for (const Json::Value& module : *modules) {
      const std::int64_t capacity = ParseCapacity(StringMember(module, "Capacity").value_or(""));
      if (__builtin_add_overflow(total, capacity, &total)) total = capacity > 0 ? INT64_MAX : INT64_MIN;
    }
    result.memoryTotal = total;
  }
  if (const Json::Value* adapters = ArrayMember(report, "Win32_VideoController")) {
    for (const Json::Value& adapter : *adapters) {
      result.adapters.push_back({StringMember(adapter, "Caption"), IntegerMember(adapter, "AdapterRAM")});
    }
  }
  return result;
}

}  // namespace quellor::survey
