#include "detect/linux/LiveSystemFacts.h"

#include "detect/linux/DrmMemoryQuery.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <cstring>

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

class LiveSystemFacts::NvmlSession {
 public:
  // Null when the library is missing or does not start.
  static std::unique_ptr<NvmlSession> Start() {
    void* library = ::dlopen("libnvidia-ml.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    std::unique_ptr<NvmlSession> session(new NvmlSession(library));
    auto init = reinterpret_cast<NvmlInit>(::dlsym(library, "nvmlInit_v2"));
    session->m_shutdown = reinterpret_cast<NvmlShutdown>(::dlsym(library, "nvmlShutdown"));
    session->m_byBusId =
        reinterpret_cast<NvmlGetHandleByPciBusId>(::dlsym(library, "nvmlDeviceGetHandleByPciBusId_v2"));
    session->m_memoryInfo = reinterpret_cast<NvmlGetMemoryInfo>(::dlsym(library, "nvmlDeviceGetMemoryInfo"));
    if (!init || !session->m_shutdown || !session->m_byBusId || !session->m_memoryInfo || init() != 0) {
      session->m_shutdown = nullptr;
      return nullptr;
    }
    return session;
  }

  ~NvmlSession() {
    if (m_shutdown) m_shutdown();
    ::dlclose(m_library);
  }

  std::optional<std::uint64_t> TotalMemory(std::string_view pciAddress) const {
    const std::string busId(pciAddress);
    void* device = nullptr;
    NvmlMemory memory{};
    if (m_byBusId(busId.c_str(), &device) != 0 || m_memoryInfo(device, &memory) != 0) {
      return std::nullopt;
    }
    return memory.total;
  }

 private:
  explicit NvmlSession(void* library) : m_library(library) {}

  void* m_library;
  NvmlShutdown m_shutdown = nullptr;
  NvmlGetHandleByPciBusId m_byBusId = nullptr;
  NvmlGetMemoryInfo m_memoryInfo = nullptr;
};

LiveSystemFacts::LiveSystemFacts() = default;
LiveSystemFacts::~LiveSystemFacts() = default;

std::optional<std::uint64_t> LiveSystemFacts::NvidiaMemory(std::string_view pciAddress) const {
  if (!m_nvmlTried) {
    m_nvmlTried = true;
    m_nvml = NvmlSession::Start();
  }
  if (!m_nvml) return std::nullopt;
  return m_nvml->TotalMemory(pciAddress);
}

std::optional<std::uint64_t> LiveSystemFacts::DeviceLocalMemory(std::string_view renderNode) const {
  // Only a render node's plain name, never a path.
  if (!renderNode.starts_with("renderD") || renderNode.size() == 7 ||
      renderNode.find_first_not_of("0123456789", 7) != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string path = "/dev/dri/" + std::string(renderNode);
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::uint64_t> memory = QueryDrmLocalMemory(fd);
  ::close(fd);
  return memory;
}

}  // namespace quellor
