#include "detect/linux/LiveSystemFacts.h"

#include <cstring>
#include <dlfcn.h>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define QUELLOR_HAVE_CPUID 1
#endif

namespace quellor {

std::optional<std::string> LiveSystemFacts::MachineName() const {
  utsname names;
  if (::uname(&names) != 0) return std::nullopt;
  return std::string(names.machine);
}

std::optional<std::string> LiveSystemFacts::KernelRelease() const {
  utsname names;
  if (::uname(&names) != 0) return std::nullopt;
  return std::string(names.release);
}

std::optional<std::string> LiveSystemFacts::ProcessorBrand() const {
#ifdef QUELLOR_HAVE_CPUID
  unsigned int words[12] = {};
  if (__get_cpuid_max(0x80000000, nullptr) < 0x80000004) return std::nullopt;
  for (unsigned int i = 0; i < 3; ++i) {
    __cpuid(0x80000002 + i, words[4 * i], words[4 * i + 1], words[4 * i + 2], words[4 * i + 3]);
  }
  char brand[sizeof words + 1] = {};
  std::memcpy(brand, words, sizeof words);
  if (brand[0] == '\0') return std::nullopt;
  return std::string(brand);
#else
  return std::nullopt;
#endif
}

std::optional<std::uint32_t> LiveSystemFacts::ProcessorBaseClock() const {
#ifdef QUELLOR_HAVE_CPUID
  if (__get_cpuid_max(0, nullptr) < 0x16) return std::nullopt;
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid(0x16, eax, ebx, ecx, edx);
  const std::uint32_t base = eax & 0xFFFF;
  if (base == 0) return std::nullopt;
  return base;
#else
  return std::nullopt;
#endif
}

std::uint32_t LiveSystemFacts::OnlineProcessorCount() const {
  const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<std::uint32_t>(count) : 1;
}

namespace {

// The few NVML entry points used, declared from the NVML API reference.
// They are looked up at run time: most machines have no NVIDIA driver.
struct NvmlMemory {
  unsigned long long total;
  unsigned long long free;
  unsigned long long used;
};
using NvmlInit = int (*)();
using NvmlShutdown = int (*)();
using NvmlGetHandleByPciBusId = int (*)(const char*, void**);
using NvmlGetMemoryInfo = int (*)(void*, NvmlMemory*);

}  // namespace

std::optional<std::uint64_t> LiveSystemFacts::NvidiaMemory(std::string_view pciAddress) const {
  void* library = ::dlopen("libnvidia-ml.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  std::optional<std::uint64_t> total;
  auto init = reinterpret_cast<NvmlInit>(::dlsym(library, "nvmlInit_v2"));
  auto shutdown = reinterpret_cast<NvmlShutdown>(::dlsym(library, "nvmlShutdown"));
  auto byBusId = reinterpret_cast<NvmlGetHandleByPciBusId>(
      ::dlsym(library, "nvmlDeviceGetHandleByPciBusId_v2"));
  auto memoryInfo = reinterpret_cast<NvmlGetMemoryInfo>(::dlsym(library, "nvmlDeviceGetMemoryInfo"));
  if (init && shutdown && byBusId && memoryInfo && init() == 0) {
    const std::string busId(pciAddress);
    void* device = nullptr;
    NvmlMemory memory{};
    if (byBusId(busId.c_str(), &device) == 0 && memoryInfo(device, &memory) == 0) {
      total = memory.total;
    }
    shutdown();
  }
  ::dlclose(library);
  return total;
}

}  // namespace quellor
