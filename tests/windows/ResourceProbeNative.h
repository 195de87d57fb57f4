#pragma once

// What the resource tests ask of the running program's own resources
// (the test program links the same resource object as the programs). Only
// ResourceProbeNative.cpp sees the Windows SDK.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quellor::test {

// The bytes of resource `id` of type "PNG" as FindResourceW finds it, or
// nothing. With `chinesePrc`, FindResourceExW in language 2052 only.
std::optional<std::vector<unsigned char>> PngResource(unsigned id, bool chinesePrc = false);

// The ids of every resource of type "PNG", ascending.
std::vector<unsigned> PngResourceIds();

// One image of an icon group's directory (GRPICONDIRENTRY).
struct IconEntry {
  int size;  // width, 256 for the 0 the directory writes
  int height;
  int bitsPerPixel;
  unsigned iconId;  // its RT_ICON resource
};
std::vector<IconEntry> IconGroup(unsigned group);

// The RT_ICON id that LookupIconIdFromDirectoryEx picks from `group` for
// `size` x `size` pixels, 0 when it picks none.
unsigned LookedUpIconId(unsigned group, int size);

// The width and height of the icon that LoadImageW makes from `group` at
// `size` x `size` pixels (its colour bitmap), 0 x 0 when it fails; and
// whether that bitmap has any alpha other than 0.
struct LoadedIcon {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;
};
LoadedIcon LoadIconAtSize(unsigned group, int size);

// This program's version record (GetFileVersionInfoW on its own file).
struct VersionRecord {
  std::uint16_t fileVersion[4] = {};
  std::uint16_t productVersion[4] = {};
  std::uint32_t fileFlags = 0;  // masked with the flags mask
  std::uint32_t fileOs = 0;
  std::uint32_t fileType = 0;
  std::vector<std::uint32_t> translations;  // language in the low word, code page in the high
  std::wstring fileDescription;             // of string table 080404B0
  std::wstring productName;
  std::wstring productVersionText;
};
std::optional<VersionRecord> OwnVersionRecord();

// The manifest this program carries (type 24, id 1), as text.
std::optional<std::string> OwnManifest();

// The calling thread's DPI awareness (GetAwarenessFromDpiAwarenessContext
// of GetThreadDpiAwarenessContext): 0 unaware, 1 system, 2 per monitor; -1
// where the system lacks the calls.
int ProcessDpiAwareness();

// The folder name of the side-by-side assembly that this program's
// activation context loads comctl32.dll from, in lower case; empty when it
// redirects comctl32.dll nowhere.
std::string CommonControlsAssembly();

}  // namespace quellor::test
