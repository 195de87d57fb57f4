// The resources every Windows program of ours carries, read back from this
// test program, which links the same resource object: the skin's PNGs by
// id, icon group 128, the version record and the manifest.
#include "platform/win32/Utf16Native.h"
#include "res/ResourceIds.h"
#include "res/Texts.h"
#include "tests/res/SkinTable.h"
#include "tests/windows/ResourceProbeNative.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quellor::test {
namespace {

const std::filesystem::path kImageDir = std::filesystem::path(QUELLOR_SOURCE_DIR) / "res" / "images";

// res/images/<id>-<name>.png, as the build's resource script takes them.
std::vector<std::filesystem::path> ImageFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kImageDir)) {
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  }
  return files;
}

unsigned IdOfImageFile(const std::filesystem::path& file) { return std::stoul(file.filename().string()); }

std::vector<unsigned char> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PngResourceTest : public testing::TestWithParam<SkinImage> {};

TEST_P(PngResourceTest, HoldsTheFileOfItsIdInChinesePrc) {
  const unsigned id = GetParam().id;
  const std::vector<std::filesystem::path> files = ImageFiles();
  const auto file =
      std::find_if(files.begin(), files.end(), [id](const auto& path) { return IdOfImageFile(path) == id; });
  ASSERT_NE(file, files.end()) << "no res/images file for image " << id;
  const std::vector<unsigned char> expected = FileBytes(*file);
  ASSERT_FALSE(expected.empty());

  EXPECT_EQ(PngResource(id), expected) << "FindResource(" << id << ", \"PNG\")";
  EXPECT_EQ(PngResource(id, /*chinesePrc=*/true), expected) << "language 2052";
}
INSTANTIATE_TEST_SUITE_P(SkinImages, PngResourceTest, testing::ValuesIn(kSkinImages));

TEST(PngResources, AreExactlyTheImagesOfRes) {
  std::vector<unsigned> fileIds;
  for (const auto& file : ImageFiles()) fileIds.push_back(IdOfImageFile(file));
  std::sort(fileIds.begin(), fileIds.end());
  EXPECT_EQ(PngResourceIds(), fileIds);
  EXPECT_FALSE(PngResource(0).has_value());
  EXPECT_FALSE(PngResource(IDR_MAINFRAME).has_value());
}

TEST(IconGroup, HoldsEverySizeOfResIconsAt32BitsPerPixel) {
  std::vector<int> sizes;
  for (const IconEntry& entry : IconGroup(IDR_MAINFRAME)) {
    EXPECT_EQ(entry.height, entry.size);
    EXPECT_EQ(entry.bitsPerPixel, 32) << entry.size << " pixels";
    sizes.push_back(entry.size);
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, std::vector<int>(kIconSizes.begin(), kIconSizes.end()));
}

// The sizes Windows asks for: small and large icons at 100 %, the large one
// at 150 %, and the 256-pixel image (the one stored as PNG) of Explorer's
// big views.
class IconSizeTest : public testing::TestWithParam<int> {};

TEST_P(IconSizeTest, IsFoundAndLoadsWithAlpha) {
  const int size = GetParam();
  const unsigned iconId = LookedUpIconId(IDR_MAINFRAME, size);
  ASSERT_NE(iconId, 0u);
  const std::vector<IconEntry> group = IconGroup(IDR_MAINFRAME);
  const auto entry =
      std::find_if(group.begin(), group.end(), [iconId](const IconEntry& e) { return e.iconId == iconId; });
  ASSERT_NE(entry, group.end());
  EXPECT_EQ(entry->size, size) << "LookupIconIdFromDirectoryEx picked another size";

  const LoadedIcon icon = LoadIconAtSize(IDR_MAINFRAME, size);
  EXPECT_EQ(icon.width, size);
  EXPECT_EQ(icon.height, size);
  EXPECT_TRUE(icon.hasAlpha);
}
INSTANTIATE_TEST_SUITE_P(Sizes, IconSizeTest, testing::Values(16, 32, 48, 256));

TEST(VersionRecord, Is1001WithTheWindowTitleAsProductName) {
  const std::optional<VersionRecord> record = OwnVersionRecord();
  ASSERT_TRUE(record.has_value());
  const std::uint16_t version[4] = {1, 0, 0, 1};
  EXPECT_TRUE(std::equal(version, version + 4, record->fileVersion));
  EXPECT_TRUE(std::equal(version, version + 4, record->productVersion));
  EXPECT_EQ(record->fileFlags, 0u);
  EXPECT_EQ(record->fileOs, 0x40004u);  // VOS_NT_WINDOWS32
  EXPECT_EQ(record->fileType, 1u);      // VFT_APP
  // Chinese (PRC) in UTF-16: language 0x0804, code page 1200.
  EXPECT_EQ(record->translations, std::vector<std::uint32_t>{0x04B00804u});

  // "Quellor-电脑配置检测器" as UTF-16 code units, and the window title of
  // Texts.h converted.
  const std::wstring name = L"Quellor-\u7535\u8111\u914D\u7F6E\u68C0\u6D4B\u5668";
  EXPECT_EQ(record->productName, name);
  EXPECT_EQ(record->fileDescription, name);
  EXPECT_EQ(WideFromUtf8(texts::kWindowTitle), name);
  EXPECT_EQ(record->productVersionText, L"1.0.0.1");
}

TEST(Manifest, AsksForPerMonitorDpiAndCommonControls6AndKeepsTheAnsiCodePage) {
  const std::optional<std::string> manifest = OwnManifest();
  ASSERT_TRUE(manifest.has_value());
  EXPECT_NE(manifest->find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                           "PerMonitorV2, PerMonitor</dpiAwareness>"),
            std::string::npos);
  EXPECT_NE(manifest->find(">true/pm</dpiAware>"), std::string::npos);
  EXPECT_NE(manifest->find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(manifest->find("level=\"asInvoker\" uiAccess=\"false\""), std::string::npos);
  // The report's bytes and checksum are those of the ANSI code page.
  EXPECT_EQ(manifest->find("<activeCodePage"), std::string::npos);
}

TEST(Manifest, IsTheOneTheLoaderApplied) {
  // Per-monitor aware (DPI_AWARENESS_PER_MONITOR_AWARE): the loader read
  // the manifest's settings, so its XML is well formed.
  EXPECT_EQ(ProcessDpiAwareness(), 2);
  // Its dependency loads version 6 of the common controls from its
  // side-by-side assembly.
  EXPECT_NE(CommonControlsAssembly().find("microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::string::npos)
      << CommonControlsAssembly();
}

}  // namespace
}  // namespace quellor::test
