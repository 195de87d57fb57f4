#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quellor {

// The registry roots the probes and their tests read below.
enum class RegistryRoot { LocalMachine, CurrentUser };

// One registry key opened for reading through the narrow (ANSI) functions,
// closed at the end of its scope.
class RegistryKey {
 public:
  // RegOpenKeyExA(root, path, 0, KEY_READ); IsOpen() tells whether it opened.
  RegistryKey(RegistryRoot root, const char* path);
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey();

  bool IsOpen() const { return m_key != nullptr; }

  // A text value read into a 1024-byte buffer: the stored bytes without the
  // last one (the terminating zero), untrimmed; a value stored with no bytes
  // at all gives "". nullopt when the value is missing or needs more than
  // 1024 bytes. The registry's narrow functions hand out text in the ANSI
  // code page.
  std::optional<std::string> ReadText(const char* valueName) const;

  // A 32-bit number (REG_DWORD); nullopt when the value is missing or longer.
  std::optional<std::uint32_t> ReadNumber(const char* valueName) const;

 private:
  void* m_key = nullptr;  // the HKEY
};

}  // namespace quellor
