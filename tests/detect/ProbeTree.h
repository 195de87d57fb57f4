#pragma once

// Small machine trees built per test case, and system facts set by hand.

#include "detect/linux/MachineRoot.h"
#include "detect/linux/SystemFacts.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace quellor {

// The small udev hardware database that the laptop fixture carries.
inline const MachinePath kHwdbFixture =
    MachineRoot(std::filesystem::path(QUELLOR_TEST_DATA_DIR) / "fixtures/laptop") / "usr/lib/udev/hwdb.bin";

// A directory tree made for one test and removed after it.
class TempTree {
 public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quellor-detect-XXXXXX").string();
    m_root = ::mkdtemp(pattern.data());
  }
  ~TempTree() {
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  void Write(const std::string& relative, const std::string& content) const {
    const auto path = m_root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  // A symbolic link holding `target` as written, relative like sysfs's own.
  void Link(const std::string& relative, const std::string& target) const {
    const auto path = m_root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::create_symlink(target, path);
  }
  void MakeDirectory(const std::string& relative) const { std::filesystem::create_directories(m_root / relative); }
  void Fifo(const std::string& relative) const {
    const auto path = m_root / relative;
    std::filesystem::create_directories(path.parent_path());
    ::mkfifo(path.c_str(), 0600);
  }
  const std::filesystem::path& Root() const { return m_root; }

 private:
  std::filesystem::path m_root;
};

class FakeFacts : public ISystemFacts {
 public:
  std::optional<std::string> MachineName() const override { return m_machine; }
  std::optional<std::string> KernelRelease() const override { return m_release; }
  std::optional<std::string> ProcessorBrand() const override { return m_brand; }
  std::optional<std::uint32_t> ProcessorBaseClock() const override { return m_baseClock; }
  std::uint32_t OnlineProcessorCount() const override { return 2; }
  std::optional<std::uint64_t> NvidiaMemory(std::string_view) const override { return m_nvml; }
  std::optional<std::uint64_t> DeviceLocalMemory(std::string_view renderNode) const override {
    m_askedRenderNode = renderNode;
    return m_localMemory;
  }

  std::optional<std::string> m_machine, m_release, m_brand;
  std::optional<std::uint32_t> m_baseClock;
  std::optional<std::uint64_t> m_nvml, m_localMemory;
  mutable std::string m_askedRenderNode;
};

}  // namespace quellor
