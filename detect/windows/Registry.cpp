#include "detect/windows/Registry.h"

#include <array>

namespace quellor {

RegistryKey::RegistryKey(HKEY root, const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) == ERROR_SUCCESS) m_key = key;
}

RegistryKey::~RegistryKey() {
  if (m_key != nullptr) RegCloseKey(m_key);
}

std::optional<std::string> RegistryKey::ReadText(const char* valueName) const {
  if (m_key == nullptr) return std::nullopt;
  std::array<char, 1024> buffer{};
  DWORD size = buffer.size();
  if (RegQueryValueExA(m_key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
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
  if (RegQueryValueExA(m_key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return number;
}

}  // namespace quellor
