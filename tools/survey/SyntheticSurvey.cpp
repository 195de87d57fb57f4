/*
 * Builds a population of machines from the seed, then makes submissions one by one, each a report
 * of one machine together with the items it must be counted as. Both come from the same table
 * entries, so they agree by construction. One random engine feeds the constructor and Next in
 * turn: an added, dropped or reordered draw changes everything generated after it.
 */
#include "tools/survey/SyntheticSurvey.h"

#include <iconv.h>

#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "submit/CompactJsonWriter.h"
#include "tools/survey/SyntheticTables.h"

namespace quellor::survey::synthetic {
namespace {

// A Chinese Windows' bytes for a UTF-8 text (the tool's ANSI code page).
std::string ToGbk(const std::string& utf8) {
  iconv_t handle = iconv_open("GBK", "UTF-8");
  if (handle == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no GBK converter");
  // Twice the UTF-8 length is ample, since GBK needs at most two bytes for a character.
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPointer = out.data();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(handle, &in, &inLeft, &outPointer, &outLeft);
  iconv_close(handle);
  if (result == static_cast<std::size_t>(-1)) throw std::runtime_error("no GBK form for " + utf8);
  // iconv leaves in outLeft what it did not use. "64 位" is 6 bytes in UTF-8, so the buffer has 16;
  // 11 stay free and 5 are kept.
  out.resize(out.size() - outLeft);
  return out;
}

// The GBK forms of the tables' texts, made once each.
const std::string& GbkOf(const char* utf8) {
  // The key is the pointer, not the text, so pass only strings that live as long as the program,
  // as the tables' literals do. Each thread has its own map and needs no lock.
  thread_local std::unordered_map<const char*, std::string> forms;
  auto [entry, inserted] = forms.try_emplace(utf8);
  if (inserted) entry->second = ToGbk(utf8);
  return entry->second;
}

// Draws an index with a chance proportional to its weight. Weights 50, 25, 20, 5 total 100; a draw
// of 60 becomes 10, then -15, which picks index 1. The weights must add up to more than zero,
// because the total is the divisor.
template <typename Entry>
std::size_t Pick(const std::vector<Entry>& entries, std::mt19937_64& random) {
  long total = 0;
  for (const Entry& entry : entries) total += entry.weight;
  long draw = static_cast<long>(random() % static_cast<std::uint64_t>(total));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if ((draw -= entries[i].weight) < 0) return i;
  }
  return entries.size() - 1;
}

// Uses one draw per digit; leading zeros are kept because the result is text.
std::string Digits(std::mt19937_64& random, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
  return text;
}

// Midnight UTC on the first of the month `offset` months after `month`, in microseconds since
// 1970. An offset past December carries into the year: "2026-01" with 12 gives 2027-01-01. The
// offset must not be negative.
std::int64_t MonthStartMicros(const std::string& month, int offset) {
  int year = std::stoi(month.substr(0, 4));
  int index = std::stoi(month.substr(5, 2)) - 1 + offset;
  year += index / 12;
  index %= 12;
  // Days from 1970-01-01 to the first of the month (the civil calendar).
  const int y = index < 2 ? year - 1 : year;
  // Years are counted from March, so a leap day comes last and needs no special case. For January
  // 2026, y is 2025, dayOfYear 306 and dayOfEra 9437, which gives day 20454.
  const int m = index + 1;
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const std::int64_t days = static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
  return days * 86400 * 1000000;
}

}  // namespace

// What stays the same across a machine's reports. os, memory, gpu and otherGpu index the Windows
// or the Linux tables according to `windows`, so they mean nothing without that flag; cpu indexes
// the one table both share.
struct SyntheticSurvey::Machine {
  bool windows = true;
  std::size_t os = 0;
  std::size_t cpu = 0;
  std::size_t memory = 0;
  std::size_t gpu = 0;
  std::size_t otherGpu = 0;  // the adapter set-up some of its reports carry instead
  std::string serial;
  std::string phoneNumber;
  std::string email;
  // Reports made so far. Next takes the request's number from it, modulo 32768, so a machine's
  // first 32768 numbers all differ.
  int submitted = 0;
};

// 1000 submissions give 625 machines; a single one would give 0, hence the minimum of 1.
SyntheticSurvey::SyntheticSurvey(const GeneratorOptions& options) : m_options(options), m_random(options.seed) {
  // About five machines for eight submissions: many submit once, a few
  // again and again.
  const std::int64_t machines = std::max<std::int64_t>(1, options.submissions * 5 / 8);
  m_machines.reserve(machines);
  for (std::int64_t i = 0; i < machines; ++i) {
    Machine machine;
    machine.windows = m_random() % 100 >= 3;
    machine.os = Pick(machine.windows ? WindowsSystems() : LinuxSystems(), m_random);
    machine.cpu = Pick(Processors(), m_random);
    machine.memory = Pick(machine.windows ? WindowsMemory() : LinuxMemory(), m_random);
    const auto& graphics = machine.windows ? WindowsGraphics() : LinuxGraphics();
    machine.gpu = Pick(graphics, m_random);
    // Drawn from the same table as gpu, so the two can be equal and such a machine never shows a
    // change.
    machine.otherGpu = Pick(graphics, m_random);
    // The index makes every serial unique, and the X keeps it apart from the random digits. About
    // 4 in 100 machines keep an empty serial.
    if (m_random() % 100 >= 4) machine.serial = "SN" + std::to_string(i) + "X" + Digits(m_random, 10);
    machine.phoneNumber = "1" + std::to_string(3 + m_random() % 7) + Digits(m_random, 9);
    machine.email = m_random() % 2 ? Digits(m_random, 9) + "@qq.com" : "player" + std::to_string(i) + "@example.cn";
    m_machines.push_back(std::move(machine));
  }
  m_firstMicros = MonthStartMicros(options.firstMonth, 0);
  m_spanMicros = MonthStartMicros(options.firstMonth, options.months) - m_firstMicros;
}

SyntheticSurvey::~SyntheticSurvey() = default;

// Does not check Done() itself; called beyond the last submission, it would go on with times after
// the period.
SyntheticSubmission SyntheticSurvey::Next() {
  SyntheticSubmission submission;
  submission.sequence = m_next++;
  // Arrival times grow strictly: the n-th of N submissions falls in the
  // n-th slice of the period.
  const std::int64_t slice = std::max<std::int64_t>(1, m_spanMicros / m_options.submissions);
  // The random part is smaller than a slice, so neighbours cannot swap or tie. With 1000
  // submissions over 365 days a slice is 8.76 hours.
  submission.receivedMicros = m_firstMicros + (submission.sequence - 1) * slice +
                              static_cast<std::int64_t>(m_random() % static_cast<std::uint64_t>(slice));
  // Low-numbered machines submit more often.
  const double draw = std::uniform_real_distribution<double>(0, 1)(m_random);
  // The power pulls draws towards 0: 0.5 becomes about 0.379, which among 625 machines is index
  // 236. The upper bound keeps a product rounded up to the size inside the vector.
  Machine& machine =
      m_machines[std::min(m_machines.size() - 1, static_cast<std::size_t>(m_machines.size() * std::pow(draw, 1.4)))];
  const OsEntry& os = (machine.windows ? WindowsSystems() : LinuxSystems())[machine.os];
  const CpuEntry& cpu = Processors()[machine.cpu];
  const MemoryEntry& memory = (machine.windows ? WindowsMemory() : LinuxMemory())[machine.memory];
  const auto& graphics = machine.windows ? WindowsGraphics() : LinuxGraphics();
  // About 12 in 100 reports carry the other set-up. The expected items below are read from this
  // same `gpu`, so they follow the switch.
  const GpuEntry& gpu = graphics[m_random() % 100 < 12 ? machine.otherGpu : machine.gpu];
  // ASCII text has the same bytes in GBK, so only captions with Chinese characters change.
  const auto text = [&](const char* utf8) { return os.gbk ? GbkOf(utf8) : std::string(utf8); };

  Json::Value& report = submission.report;
  report = Json::Value(Json::objectValue);
  if (machine.windows) report["DirectX"]["Version"] = "4.09.00.0904";
  // Written even when empty: a machine without a serial still sends the field.
  report["DiskDriver"]["SerialNumber"] = machine.serial;
  Json::Value& system = report["Win32_OperatingSystem"][0];
  system["Caption"] = text(os.caption);
  system["OSArchitecture"] = text(os.architecture);
  for (std::size_t i = 0; i < memory.modules.size(); ++i) {
    Json::Value& module = report["Win32_PhysicalMemory"][static_cast<Json::ArrayIndex>(i)];
    module["Capacity"] = std::to_string(memory.modules[i]);
    module["Tag"] = machine.windows ? "Physical Memory " + std::to_string(i) : std::string("MemTotal");
  }
  for (std::size_t i = 0; i < gpu.adapters.size(); ++i) {
    const AdapterEntry& entry = gpu.adapters[i];
    Json::Value& adapter = report["Win32_VideoController"][static_cast<Json::ArrayIndex>(i)];
    // A value such as 4293918720 does not fit a signed 32-bit number, so those entries need the
    // unsigned type.
    adapter["AdapterRAM"] = entry.unsignedRam ? Json::Value(static_cast<Json::UInt>(entry.adapterRam))
                                              : Json::Value(static_cast<Json::Int>(entry.adapterRam));
    adapter["Caption"] = text(entry.caption);
    adapter["VideoMemoryType"] = 2;
  }
  report["cpu"]["clock"] = cpu.clock;
  report["cpu"]["core"] = cpu.cores;
  report["cpu"]["name"] = cpu.name;

  // The same machine sends the same report again and again: the number
  // tells its requests apart, as the clock-seeded one of the tool does.
  submission.randomNumber = machine.submitted++ % 32768;
  submission.phoneNumber = machine.phoneNumber;
  submission.email = machine.email;
  submission.serial = machine.serial;
  submission.windows = machine.windows;
  // PlayerInfo goes into a copy, because submission.report must stay without it:
  // SyntheticStoreWriter passes the phone number and e-mail to BuildSubmissionUrl separately.
  Json::Value signedReport = report;
  signedReport["PlayerInfo"]["PhoneNumber"] = machine.phoneNumber;
  signedReport["PlayerInfo"]["Email"] = machine.email;
  submission.reportText = WriteCompactJson(signedReport);
  // The order must match kCategoryKeys; all items are plain text, so the compiler would not notice
  // a swap.
  submission.expected = {os.os,         os.architectureItem, cpu.vendor, cpu.model,  cpu.coresItem,   cpu.clockItem,
                         memory.memory, memory.modulesItem,  gpu.model,  gpu.vendor, gpu.videoMemory, gpu.primary};
  return submission;
}

// Covers the whole population, including machines that no submission has drawn yet.
std::vector<std::string> SyntheticSurvey::PersonalTexts() const {
  std::vector<std::string> texts;
  for (const Machine& machine : m_machines) {
    texts.push_back(machine.phoneNumber);
    texts.push_back(machine.email);
    if (!machine.serial.empty()) texts.push_back(machine.serial);
  }
  return texts;
}

}  // namespace quellor::survey::synthetic

namespace quellor::survey::synthetic {

// In machine order, leaving out machines without a serial; like PersonalTexts, it does not depend
// on what Next has produced.
std::vector<std::string> SyntheticSurvey::Serials() const {
  std::vector<std::string> serials;
  for (const Machine& machine : m_machines) {
    if (!machine.serial.empty()) serials.push_back(machine.serial);
  }
  return serials;
}

}  // namespace quellor::survey::synthetic
