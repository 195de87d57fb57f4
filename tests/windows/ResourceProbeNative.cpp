#include "tests/windows/ResourceProbeNative.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace quellor::test {

namespace {

const WORD kChinesePrc = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

std::optional<std::vector<unsigned char>> ResourceBytes(HRSRC resource) {
  if (resource == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return std::nullopt;
  const auto* bytes = static_cast<const unsigned char*>(data);
  return std::vector<unsigned char>(bytes, bytes + SizeofResource(nullptr, resource));
}

// The icon group's directory as it is stored (GRPICONDIR, then one
// GRPICONDIRENTRY of 14 bytes per image, packed).
std::optional<std::vector<unsigned char>> GroupDirectory(unsigned group) {
  return ResourceBytes(FindResourceW(nullptr, MAKEINTRESOURCEW(group), MAKEINTRESOURCEW(14)));  // RT_GROUP_ICON
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR ids) {
  if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<unsigned>*>(ids)->push_back(LOWORD(name));
  return TRUE;
}

std::wstring Query(const std::vector<unsigned char>& block, const wchar_t* path) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), path, &value, &length) || value == nullptr) return {};
  std::wstring text(static_cast<const wchar_t*>(value), length);
  // The length counts the terminating NUL.
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

}  // namespace

std::optional<std::vector<unsigned char>> PngResource(unsigned id, bool chinesePrc) {
  return ResourceBytes(chinesePrc ? FindResourceExW(nullptr, L"PNG", MAKEINTRESOURCEW(id), kChinesePrc)
                                  : FindResourceW(nullptr, MAKEINTRESOURCEW(id), L"PNG"));
}

std::vector<unsigned> PngResourceIds() {
  std::vector<unsigned> ids;
  EnumResourceNamesW(nullptr, L"PNG", CollectName, reinterpret_cast<LONG_PTR>(&ids));
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<IconEntry> IconGroup(unsigned group) {
  std::vector<IconEntry> entries;
  const std::optional<std::vector<unsigned char>> directory = GroupDirectory(group);
  if (!directory || directory->size() < 6) return entries;
  const unsigned char* bytes = directory->data();
  const unsigned count = bytes[4] | (bytes[5] << 8);
  for (unsigned i = 0; i < count && 6 + 14 * (i + 1) <= directory->size(); ++i) {
    const unsigned char* entry = bytes + 6 + 14 * i;
    entries.push_back({entry[0] == 0 ? 256 : entry[0], entry[1] == 0 ? 256 : entry[1], entry[6] | (entry[7] << 8),
                       static_cast<unsigned>(entry[12] | (entry[13] << 8))});
  }
  return entries;
}

unsigned LookedUpIconId(unsigned group, int size) {
  std::optional<std::vector<unsigned char>> directory = GroupDirectory(group);
  if (!directory) return 0;
  const int id = LookupIconIdFromDirectoryEx(directory->data(), TRUE, size, size, LR_DEFAULTCOLOR);
  return id > 0 ? static_cast<unsigned>(id) : 0;
}

LoadedIcon LoadIconAtSize(unsigned group, int size) {
  LoadedIcon loaded;
  HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(group), IMAGE_ICON, size, size, LR_DEFAULTCOLOR);
  if (icon == nullptr) return loaded;
  ICONINFO info{};
  if (GetIconInfo(static_cast<HICON>(icon), &info)) {
    BITMAP bitmap{};
    if (info.hbmColor != nullptr && GetObjectW(info.hbmColor, sizeof bitmap, &bitmap) == sizeof bitmap) {
      loaded.width = bitmap.bmWidth;
      loaded.height = bitmap.bmHeight;
      // The pixels as a top-down 32-bit DIB; alpha is the high byte.
      BITMAPINFO format{};
      format.bmiHeader.biSize = sizeof format.bmiHeader;
      format.bmiHeader.biWidth = bitmap.bmWidth;
      format.bmiHeader.biHeight = -bitmap.bmHeight;
      format.bmiHeader.biPlanes = 1;
      format.bmiHeader.biBitCount = 32;
      format.bmiHeader.biCompression = BI_RGB;
      std::vector<std::uint32_t> pixels(static_cast<size_t>(bitmap.bmWidth) * bitmap.bmHeight);
      HDC screen = GetDC(nullptr);
      if (GetDIBits(screen, info.hbmColor, 0, bitmap.bmHeight, pixels.data(), &format, DIB_RGB_COLORS) != 0) {
        loaded.hasAlpha = std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
      }
      ReleaseDC(nullptr, screen);
    }
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  }
  DestroyIcon(static_cast<HICON>(icon));
  return loaded;
}

std::optional<VersionRecord> OwnVersionRecord() {
  wchar_t path[MAX_PATH];
  const DWORD pathLength = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (pathLength == 0 || pathLength == MAX_PATH) return std::nullopt;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(path, 0, size, block.data())) return std::nullopt;

  VersionRecord record;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return std::nullopt;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  if (fixed->dwSignature != 0xFEEF04BD) return std::nullopt;
  const DWORD versions[4] = {fixed->dwFileVersionMS, fixed->dwFileVersionLS, fixed->dwProductVersionMS,
                             fixed->dwProductVersionLS};
  for (int i = 0; i < 2; ++i) {
    record.fileVersion[2 * i] = HIWORD(versions[i]);
    record.fileVersion[2 * i + 1] = LOWORD(versions[i]);
    record.productVersion[2 * i] = HIWORD(versions[2 + i]);
    record.productVersion[2 * i + 1] = LOWORD(versions[2 + i]);
  }
  record.fileFlags = fixed->dwFileFlags & fixed->dwFileFlagsMask;
  record.fileOs = fixed->dwFileOS;
  record.fileType = fixed->dwFileType;

  if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length)) {
    for (UINT i = 0; i + 4 <= length; i += 4) {
      std::uint32_t pair = 0;
      std::memcpy(&pair, static_cast<const unsigned char*>(value) + i, 4);
      record.translations.push_back(pair);
    }
  }
  record.fileDescription = Query(block, L"\\StringFileInfo\\080404B0\\FileDescription");
  record.productName = Query(block, L"\\StringFileInfo\\080404B0\\ProductName");
  record.productVersionText = Query(block, L"\\StringFileInfo\\080404B0\\ProductVersion");
  return record;
}

std::optional<std::string> OwnManifest() {
  const std::optional<std::vector<unsigned char>> bytes =
      ResourceBytes(FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)));  // RT_MANIFEST
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

int ProcessDpiAwareness() {
  // Looked up: the calls are Windows 10's, newer than what the program
  // must start on.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  using GetContext = void*(WINAPI*)();
  using GetAwareness = int(WINAPI*)(void*);
  auto getContext = reinterpret_cast<GetContext>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
  auto getAwareness = reinterpret_cast<GetAwareness>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  if (getContext == nullptr || getAwareness == nullptr) return -1;
  return getAwareness(getContext());
}

std::string CommonControlsAssembly() {
  // Asked of the activation context rather than by loading comctl32, which
  // under Wine starts its desktop process and costs seconds.
  ACTCTX_SECTION_KEYED_DATA data{};
  data.cbSize = sizeof data;
  if (!FindActCtxSectionStringW(FIND_ACTCTX_SECTION_KEY_RETURN_HACTCTX, nullptr,
                                ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &data)) {
    return {};
  }
  std::string folder;
  SIZE_T size = 0;
  DWORD index = data.ulAssemblyRosterIndex;
  QueryActCtxW(0, data.hActCtx, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size != 0 && QueryActCtxW(0, data.hActCtx, &index, AssemblyDetailedInformationInActivationContext, buffer.data(),
                                size, nullptr)) {
    const auto* info = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
    if (info->lpAssemblyDirectoryName != nullptr) {
      // Assembly folder names are ASCII; lower case, as their case varies.
      for (const wchar_t* c = info->lpAssemblyDirectoryName; *c != L'\0'; ++c) {
        folder += *c < 0x80 ? static_cast<char>(*c >= L'A' && *c <= L'Z' ? *c - L'A' + L'a' : *c) : '?';
      }
    }
  }
  ReleaseActCtx(data.hActCtx);
  return folder;
}

}  // namespace quellor::test
