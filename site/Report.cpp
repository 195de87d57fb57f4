/*
 * Turns the text of a report into checked JSON and takes from it what is stored. ReadReport comes
 * first: it parses the text and compares the contact data with the query's. The other functions
 * then read the parsed value without changing it: ExtractColumns collects the survey's facts,
 * DiskSerial the serial, and StoredReportText writes a reduced copy. Members are looked up through
 * small typed helpers, so a missing or mistyped fact becomes an absent one instead of an error.
 */
#include "site/Report.h"

#include <json/reader.h>

#include <memory>

#include "detect/CapacityText.h"
#include "site/JsonText.h"
#include "submit/CompactJsonWriter.h"

namespace quellor::site {

namespace {

std::unique_ptr<Json::CharReader> NewStrictReader() {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  // These settings must follow strictMode, which writes the same keys with its own values.
  builder["stackLimit"] = kMaxReportDepth + 1;
  builder["skipBom"] = false;
  // A string or number as the whole text is JSON; it is refused as no object.
  builder["strictRoot"] = false;
  return std::unique_ptr<Json::CharReader>(builder.newCharReader());
}

// The member `key` of an object; null for anything else.
const Json::Value* FindMember(const Json::Value& object, std::string_view key) {
  // JsonCpp's `find` may only be called on an object or null, so this check lets callers pass a
  // value of any type, such as a "cpu" that is a string.
  if (!object.isObject()) return nullptr;
  return object.find(key.data(), key.data() + key.size());
}

std::optional<std::string> StringMember(const Json::Value& object, std::string_view key) {
  const Json::Value* member = FindMember(object, key);
  if (member == nullptr || !member->isString()) return std::nullopt;
  return member->asString();
}

std::optional<std::int64_t> IntegerMember(const Json::Value& object, std::string_view key) {
  const Json::Value* member = FindMember(object, key);
  // isIntegral also accepts a number written with a fraction of zero, so 3.0 is read as 3, while
  // 3.5 is absent.
  if (member == nullptr || !member->isIntegral()) return std::nullopt;
  if (member->isInt64()) return member->asInt64();
  // An unsigned value beyond the signed range: kept at the limit.
  return INT64_MAX;
}

const Json::Value* ArrayMember(const Json::Value& object, std::string_view key) {
  const Json::Value* member = FindMember(object, key);
  return member != nullptr && member->isArray() ? member : nullptr;
}

}  // namespace

// `report` is filled before its contents are checked, so it can hold a parsed value even when an
// error is returned. Use it only after kNone.
ReportError ReadReport(std::string_view reportText, std::string_view phoneNumber, std::string_view email,
                       Json::Value& report) {
  if (!IsStrictJson(reportText, kMaxReportDepth)) return ReportError::kNotJson;
  // One reader per thread: building one costs more than parsing a report.
  thread_local const std::unique_ptr<Json::CharReader> reader = NewStrictReader();
  // JsonCpp reports nesting beyond its stack limit by throwing, not by returning false; both end
  // as the same refusal.
  try {
    // Beyond the grammar, JsonCpp refuses a key given twice and a \u escape
    // that is half a surrogate pair.
    if (!reader->parse(reportText.data(), reportText.data() + reportText.size(), &report, nullptr)) {
      return ReportError::kNotJson;
    }
  } catch (const std::exception&) {
    return ReportError::kNotJson;
  }
  if (!report.isObject()) return ReportError::kNotAnObject;
  const Json::Value* player = FindMember(report, "PlayerInfo");
  if (player == nullptr || !player->isObject()) return ReportError::kNoPlayerInfo;
  const std::optional<std::string> sentPhone = StringMember(*player, "PhoneNumber");
  const std::optional<std::string> sentEmail = StringMember(*player, "Email");
  // An absent optional differs from every value, so a missing member, or one that is not a string,
  // is refused even when the query's value is empty.
  if (sentPhone != phoneNumber || sentEmail != email) return ReportError::kPlayerInfoDiffers;
  return ReportError::kNone;
}

ReportColumns ExtractColumns(const Json::Value& report) {
  ReportColumns columns;
  if (!report.isObject()) return columns;
  if (const Json::Value* systems = ArrayMember(report, "Win32_OperatingSystem")) {
    // The tool's summary names the last entry that has a caption.
    for (const Json::Value& system : *systems) {
      if (std::optional<std::string> caption = StringMember(system, "Caption")) {
        // Both columns are replaced together. If a later entry has a caption but no architecture,
        // the architecture becomes absent and the earlier entry's is not carried over.
        columns.osCaption = std::move(caption);
        columns.osArchitecture = StringMember(system, "OSArchitecture");
      }
    }
  }
  if (const Json::Value* cpu = FindMember(report, "cpu")) {
    columns.cpuName = StringMember(*cpu, "name");
    columns.cpuClockMhz = IntegerMember(*cpu, "clock");
    columns.logicalProcessors = IntegerMember(*cpu, "core");
  }
  if (const Json::Value* modules = ArrayMember(report, "Win32_PhysicalMemory")) {
    columns.memoryModules = static_cast<std::int64_t>(modules->size());
    std::int64_t total = 0;
    for (const Json::Value& module : *modules) {
      // A module without a text capacity still counts in memoryModules; its capacity is parsed
      // from empty text.
      const std::int64_t capacity = ParseCapacity(StringMember(module, "Capacity").value_or(""));
      // The sum saturates instead of wrapping: the builtin reports the overflow, and the sign of
      // the capacity just added tells which limit was passed.
      if (__builtin_add_overflow(total, capacity, &total)) total = capacity > 0 ? INT64_MAX : INT64_MIN;
    }
    columns.memoryTotal = total;
  }
  if (const Json::Value* directx = FindMember(report, "DirectX")) {
    columns.directxVersion = StringMember(*directx, "Version");
  }
  if (const Json::Value* adapters = ArrayMember(report, "Win32_VideoController")) {
    for (const Json::Value& adapter : *adapters) {
      // Each entry gets its place, even one with no usable member, so the adapters keep the
      // report's positions.
      columns.adapters.push_back(AdapterColumns{StringMember(adapter, "Caption"), IntegerMember(adapter, "AdapterRAM"),
                                                IntegerMember(adapter, "VideoMemoryType")});
    }
  }
  return columns;
}

std::optional<std::string> DiskSerial(const Json::Value& report) {
  if (!report.isObject()) return std::nullopt;
  const Json::Value* disk = FindMember(report, "DiskDriver");
  if (disk == nullptr) return std::nullopt;
  std::optional<std::string> serial = StringMember(*disk, "SerialNumber");
  // An empty serial identifies no disk, so it is treated like a missing one.
  if (serial && serial->empty()) return std::nullopt;
  return serial;
}

std::string StoredReportText(const Json::Value& report) {
  // Works on a copy, so DiskSerial can still read the serial from `report` afterwards. `report`
  // must be an object, as it is after ReadReport returns kNone, because removeMember accepts no
  // array or scalar.
  Json::Value kept = report;
  kept.removeMember("PlayerInfo");
  // isMember comes first because the non-const operator[] would add a null "DiskDriver" to a
  // report that has none. The type check keeps removeMember away from values that are not objects.
  if (kept.isMember("DiskDriver") && kept["DiskDriver"].isObject()) kept["DiskDriver"].removeMember("SerialNumber");
  return WriteCompactJson(kept);
}

}  // namespace quellor::site
