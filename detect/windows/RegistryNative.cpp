#include "detect/windows/RegistryNative.h"

#include <windows.h>

#include <array>

namespace quellor {

namespace {

HKEY Key(void* key) { return static_cast<HKEY>(key); }

}  // namespace

RegistryKey::RegistryKey(RegistryRoot root, const char* path) {
  HKEY key = nullptr;
  const HKEY rootKey = root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  if (RegOpenKeyExA(rootKey, path, 0, KEY_READ, &key) == ERROR_SUCCESS) m_key = key;
}

RegistryKey::~RegistryKey() {
  if (m_key != nullptr) RegCloseKey(Key(m_key));
}

std::optional<std::string> RegistryKey::ReadText(const char* valueName) const {
  if (m_key == nullptr) return std::nullopt;
  std::array<char, 1024> buffer{};
  DWORD size = buffer.size();
  if (RegQueryValueExA(Key(m_key), valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  if (size == 0) return std::string();
  return std::string(buffer.data(), size - 1);
}

std::optional<std::uint32_t> RegistryKey::ReadNumber(const char* valueName) const {
  if (m_key == nullptr) return std::nullopt;
  DWORD number = 0;
  DWORD size = sizeof number;
  if (RegQueryValueExA(Key(m_key), valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return number;
}

}  // namespace quellor
