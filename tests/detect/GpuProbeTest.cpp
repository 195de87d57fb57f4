// GPU probes: which adapters, in which order, named how, with how much
// memory; on small trees laid out as sysfs lays out PCI and DRM devices.

#include "detect/linux/DrmAdapterProbe.h"
#include "detect/linux/DrmMemoryQuery.h"
#include "detect/linux/GpuProbe.h"
#include "detect/linux/SysfsFiles.h"

#include "tests/detect/ProbeTree.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>
#include <cstring>
#include <map>

namespace quellor {
namespace {

void AddPciFunction(const TempTree& tree, const std::string& address, const std::string& vendor,
                    const std::string& device, const std::string& deviceClass) {
  const std::string directory = "sys/bus/pci/devices/" + address + "/";
  tree.Write(directory + "class", deviceClass + "\n");
  tree.Write(directory + "vendor", vendor + "\n");
  tree.Write(directory + "device", device + "\n");
}

std::vector<std::string> CaptionsOf(const std::vector<VideoAdapterFacts>& adapters) {
  std::vector<std::string> captions;
  for (const VideoAdapterFacts& adapter : adapters) captions.push_back(adapter.caption);
  return captions;
}

TEST(GpuProbe, CaptionSourcesInOrder) {
  const std::string device = "sys/bus/pci/devices/0000:00:02.0/";
  TempTree tree;
  tree.Write(device + "class", "0x030000\n");
  tree.Write(device + "vendor", "0x8086\n");
  tree.Write(device + "device", "0x9a49\n");
  FakeFacts facts;
  auto caption = [&] { return ProbeVideoAdapters(tree.Root(), facts).at(0).caption; };

  EXPECT_EQ(caption(), "8086:9a49");
  tree.Write("run/udev/data/+pci:0000:00:02.0",
             "E:ID_VENDOR_FROM_DATABASE=Intel Corporation\nE:ID_MODEL_FROM_DATABASE=Recorded\n");
  EXPECT_EQ(caption(), "Intel Corporation Recorded");
  tree.Write("usr/lib/udev/hwdb.bin", *ReadFileText(kHwdbFixture));
  // Without a modalias attribute the ids alone form one.
  EXPECT_EQ(caption(), "Intel Corporation TigerLake-LP GT2 [Iris Xe Graphics]");
  tree.Write(device + "modalias", "pci:v00008086d00009A40sv00001028sd00000B19bc03sc00i00\n");
  EXPECT_EQ(caption(), "Intel Corporation TigerLake family (pattern)");
  tree.Write("usr/share/hwdata/pci.ids", "8086  Intel Corporation\n\t9a49  From hwdata\n");
  EXPECT_EQ(caption(), "Intel Corporation From hwdata");
  tree.Write("usr/share/misc/pci.ids", "8086  Intel Corporation\n\t9a49  From Debian\n");
  EXPECT_EQ(caption(), "Intel Corporation From Debian");
  tree.Write("proc/driver/nvidia/gpus/0000:00:02.0/information", "Model: \t\t Marketing Name \n");
  EXPECT_EQ(caption(), "Marketing Name");
}

TEST(GpuProbe, MemoryFromTheDriverNeverFromTheAperture) {
  const std::string nvidia = "sys/bus/pci/devices/0000:0a:00.0/";
  TempTree tree;
  AddPciFunction(tree, "0000:0a:00.0", "0x10de", "0x2504", "0x030200");  // 3D controller counts too
  FakeFacts facts;
  auto memory = [&] { return ProbeVideoAdapters(tree.Root(), facts).at(0).memoryBytes; };

  EXPECT_EQ(memory(), std::nullopt);
  // A 256 MiB prefetchable BAR is the window onto a 12 GiB card.
  tree.Write(nvidia + "resource", "0x00000000e0000000 0x00000000efffffff 0x000000000014220c\n");
  EXPECT_EQ(memory(), std::nullopt);
  // NVML answers only for GPUs that NVIDIA's own driver runs, not nouveau's.
  facts.m_nvml = 12884901888ULL;
  EXPECT_EQ(memory(), std::nullopt);
  tree.Write("proc/driver/nvidia/gpus/0000:0a:00.0/information", "Model: \t\t GeForce\n");
  EXPECT_EQ(memory(), 12884901888ULL);
  tree.Write(nvidia + "mem_info_vram_total", "8589934592\n");
  EXPECT_EQ(memory(), 8589934592ULL);
}

TEST(GpuProbe, IntelLocalMemoryOnlyForDiscreteCards) {
  TempTree tree;
  AddPciFunction(tree, "0000:00:02.0", "0x8086", "0x4692", "0x030000");
  AddPciFunction(tree, "0000:03:00.0", "0x8086", "0x56a0", "0x030000");
  tree.MakeDirectory("sys/bus/pci/devices/0000:00:02.0/drm/renderD128");
  tree.MakeDirectory("sys/bus/pci/devices/0000:03:00.0/drm/card1");
  FakeFacts facts;
  facts.m_localMemory = 17179869184ULL;
  auto memory = [&](size_t i) { return ProbeVideoAdapters(tree.Root(), facts).at(i).memoryBytes; };

  EXPECT_EQ(memory(1), std::nullopt);  // no render node to ask
  tree.MakeDirectory("sys/bus/pci/devices/0000:03:00.0/drm/renderD129");
  EXPECT_EQ(memory(1), 17179869184ULL);
  EXPECT_EQ(facts.m_askedRenderNode, "renderD129");
  EXPECT_EQ(memory(0), std::nullopt);  // the processor's GPU shares system memory
}

TEST(GpuProbe, TheCardAPlayerWouldNameComesLast) {
  struct Function {
    const char* address;
    const char* vendor;
    const char* device;
    const char* deviceClass;
  };
  struct Row {
    const char* machine;
    std::vector<Function> functions;
    std::vector<std::string> order;
  };
  const std::vector<Row> rows = {
      {"AMD laptop: Radeon APU on bus 05 beside the processor's own functions, GeForce on 01",
       {{"0000:01:00.0", "0x10de", "0x2520", "0x030000"},
        {"0000:01:00.1", "0x10de", "0x228e", "0x040300"},
        {"0000:05:00.0", "0x1002", "0x1638", "0x030000"},
        {"0000:05:00.1", "0x1002", "0x1637", "0x040300"},
        {"0000:05:00.2", "0x1022", "0x15df", "0x108000"}},
       {"1002:1638", "10de:2520"}},
      {"Intel laptop: Iris on the root bus, GeForce as 3D controller",
       {{"0000:00:02.0", "0x8086", "0x9a49", "0x030000"}, {"0000:01:00.0", "0x10de", "0x1f97", "0x030200"}},
       {"8086:9a49", "10de:1f97"}},
      {"AMD laptop: Radeon APU on bus 35, Radeon card on 03 behind its own switch",
       {{"0000:03:00.0", "0x1002", "0x73ef", "0x038000"},
        {"0000:03:00.1", "0x1002", "0xab28", "0x040300"},
        {"0000:35:00.0", "0x1002", "0x1681", "0x030000"},
        {"0000:35:00.3", "0x1022", "0x161d", "0x0c0330"}},
       {"1002:1681", "1002:73ef"}},
      {"AMD desktop: Raphael's GPU on bus 7c, Radeon card on 03",
       {{"0000:03:00.0", "0x1002", "0x744c", "0x030000"},
        {"0000:7c:00.0", "0x1002", "0x164e", "0x030000"},
        {"0000:7c:00.2", "0x1022", "0x1649", "0x108000"}},
       {"1002:164e", "1002:744c"}},
      {"older AMD APU on the root bus with a Radeon card",
       {{"0000:00:01.0", "0x1002", "0x9874", "0x030000"}, {"0000:01:00.0", "0x1002", "0x6900", "0x038000"}},
       {"1002:9874", "1002:6900"}},
      {"Intel desktop with an Arc card",
       {{"0000:00:02.0", "0x8086", "0x4692", "0x030000"}, {"0000:03:00.0", "0x8086", "0x56a0", "0x030000"}},
       {"8086:4692", "8086:56a0"}},
      {"server: GeForce on a low bus, management controller's VGA above it",
       {{"0000:01:00.0", "0x10de", "0x2204", "0x030000"}, {"0000:04:00.0", "0x1a03", "0x2000", "0x030000"}},
       {"1a03:2000", "10de:2204"}},
      {"two cards: bus order",
       {{"0000:02:00.0", "0x10de", "0x2204", "0x030000"}, {"0000:01:00.0", "0x1002", "0x73bf", "0x030000"}},
       {"1002:73bf", "10de:2204"}},
  };
  for (const Row& row : rows) {
    TempTree tree;
    for (const Function& function : row.functions) {
      AddPciFunction(tree, function.address, function.vendor, function.device, function.deviceClass);
    }
    FakeFacts facts;
    EXPECT_EQ(CaptionsOf(ProbeVideoAdapters(tree.Root(), facts)), row.order) << row.machine;
  }
}

// Opens of each function's vendor attribute while the adapters are probed,
// as the kernel reports them (inotify's IN_OPEN on every function's
// directory), so that a probe that reads a file more than once shows.
std::map<std::string, int> VendorOpensWhileProbing(const TempTree& tree, const std::vector<std::string>& addresses) {
  const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  std::map<int, std::string> watched;
  for (const std::string& address : addresses) {
    const auto directory = tree.Root() / "sys/bus/pci/devices" / address;
    watched[::inotify_add_watch(inotify, directory.c_str(), IN_OPEN)] = address;
  }
  FakeFacts facts;
  ProbeVideoAdapters(tree.Root(), facts);

  std::map<std::string, int> opens;
  alignas(inotify_event) char buffer[1 << 16];
  for (ssize_t count; (count = ::read(inotify, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + count;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0 && std::string_view(event->name) == "vendor") ++opens[watched[event->wd]];
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(inotify);
  return opens;
}

TEST(GpuProbe, ReadsEachFunctionOnceWhateverTheAdaptersOnItsBus) {
  // Eight Radeon functions on one bus beside one of AMD's processor
  // functions: every adapter asks whether its bus holds such a function.
  TempTree tree;
  std::vector<std::string> addresses;
  for (int function = 0; function < 8; ++function) {
    addresses.push_back("0000:07:00." + std::to_string(function));
    AddPciFunction(tree, addresses.back(), "0x1002", "0x73bf", "0x030000");
  }
  addresses.push_back("0000:07:01.0");
  AddPciFunction(tree, addresses.back(), "0x1022", "0x1649", "0x108000");
  addresses.push_back("0000:08:00.0");
  AddPciFunction(tree, addresses.back(), "0x1002", "0x744c", "0x030000");

  const std::map<std::string, int> opens = VendorOpensWhileProbing(tree, addresses);
  ASSERT_FALSE(opens.empty());
  for (const auto& [address, count] : opens) EXPECT_EQ(count, 1) << address;
  // The answer is still that the bus's adapters are built in.
  FakeFacts facts;
  const std::vector<std::string> captions = CaptionsOf(ProbeVideoAdapters(tree.Root(), facts));
  ASSERT_EQ(captions.size(), 9u);
  EXPECT_EQ(captions.back(), "1002:744c");
}

// DRM devices as sysfs shows them: sys/class/drm/cardN links into the
// device's drm directory, the card links back to its device, which links to
// its bus, driver and firmware description.
class DrmTree : public TempTree {
 public:
  // devicePath below sys/devices, e.g. "platform/soc/fec00000.v3d".
  void AddCard(const std::string& card, const std::string& devicePath, const std::string& subsystem,
               const std::string& driver, bool renderNode = false) const {
    const std::string device = "sys/devices/" + devicePath;
    const std::string up = UpToSys(devicePath);
    MakeDirectory(device + "/drm/" + card);
    Link("sys/class/drm/" + card, "../../devices/" + devicePath + "/drm/" + card);
    Link(device + "/drm/" + card + "/device", "../../../" + devicePath.substr(devicePath.rfind('/') + 1));
    Link(device + "/subsystem", up + "bus/" + subsystem);
    if (!driver.empty()) Link(device + "/driver", up + "bus/" + subsystem + "/drivers/" + driver);
    if (renderNode) MakeDirectory(device + "/drm/renderD128");
  }
  void DescribeInDeviceTree(const std::string& devicePath, const std::string& node,
                            const std::string& compatible) const {
    Write("sys/firmware/devicetree/base/" + node + "/compatible", compatible);
    Link("sys/devices/" + devicePath + "/of_node", UpToSys(devicePath) + "firmware/devicetree/base/" + node);
  }

 private:
  // From a device directory back to sys/.
  static std::string UpToSys(const std::string& devicePath) {
    std::string up = "../../";
    for (char c : devicePath) {
      if (c == '/') up += "../";
    }
    return up;
  }
};

TEST(DrmAdapterProbe, ListsAdaptersThatAreNoPciDevices) {
  DrmTree tree;
  AddPciFunction(tree, "0000:00:02.0", "0x8086", "0x9a49", "0x030000");
  tree.AddCard("card0", "pci0000:00/0000:00:02.0", "pci", "i915", true);
  AddPciFunction(tree, "0000:00:01.0", "0x1af4", "0x1050", "0x030000");
  tree.AddCard("card8", "pci0000:00/0000:00:01.0/virtio0", "virtio", "virtio_gpu", true);
  AddPciFunction(tree, "0000:c1:00.0", "0x1002", "0x740f", "0x120000");  // a compute card
  tree.AddCard("card9", "pci0000:c0/0000:c0:01.1/0000:c1:00.0", "pci", "amdgpu", true);
  const std::string hyperV = "LNXSYSTM:00/LNXSYBUS:00/ACPI0004:00/VMBUS:00/5620e0c7-8062-4dce-aeb7-520c7ef76171";
  tree.AddCard("card1", hyperV, "vmbus", "hyperv_drm");
  tree.Write("sys/devices/" + hyperV + "/class_id", "{da0a7802-e377-4aac-8e77-0558eb1073f8}\n");
  tree.AddCard("card2", "platform/soc/fec00000.v3d", "platform", "v3d", true);
  tree.DescribeInDeviceTree("platform/soc/fec00000.v3d", "soc/v3d@7ec04000",
                            std::string("brcm,2711-v3d\0brcm,7278-v3d\0", 28));
  tree.AddCard("card3", "platform/simple-framebuffer.0", "platform", "simpledrm");
  tree.DescribeInDeviceTree("platform/simple-framebuffer.0", "framebuffer@3e402000",
                            std::string("simple-framebuffer\0", 19));
  tree.AddCard("card4", "platform/vgem", "platform", "vgem", true);
  tree.AddCard("card5", "faux/vkms", "faux", "vkms");
  AddPciFunction(tree, "0000:00:14.0", "0x8086", "0x7ae0", "0x0c0330");  // USB, not display
  const std::string dock = "pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.0";
  tree.AddCard("card6", dock, "usb", "udl");
  tree.Write("sys/devices/pci0000:00/0000:00:14.0/usb3/3-1/manufacturer", "DisplayLink\n");
  tree.Write("sys/devices/pci0000:00/0000:00:14.0/usb3/3-1/product", "Plugable UGA-2K-A\n");
  tree.AddCard("card10", "platform/GPU0001:00", "platform", "acme_drm", true);
  tree.Link("sys/devices/platform/GPU0001:00/firmware_node", "../../LNXSYSTM:00/GPU0001:00");
  tree.AddCard("card7", "platform/display-subsystem", "platform", "");
  tree.DescribeInDeviceTree("platform/display-subsystem", "display-subsystem", std::string("\0", 1));
  tree.Link("sys/class/drm/card0-eDP-1", "../../devices/pci0000:00/0000:00:02.0/drm/card0/card0-eDP-1");
  tree.Write("sys/class/drm/version", "drm 1.1.0 20060810\n");

  std::vector<std::pair<std::string, bool>> adapters;
  for (const DrmOnlyAdapter& adapter : ProbeDrmOnlyAdapters(tree.Root())) {
    adapters.emplace_back(adapter.caption, adapter.hasRenderNode);
  }
  EXPECT_EQ(adapters, (std::vector<std::pair<std::string, bool>>{
                          {"Microsoft Hyper-V Video", false},
                          {"brcm,2711-v3d", true},
                          {"DisplayLink Plugable UGA-2K-A", false},
                          {"display-subsystem", false},  // no compatible text, no driver
                          {"acme_drm", true},
                      }));

  // In the whole list display engines come before GPUs, both before PCI
  // adapters, and the processor's GPU before another vendor's.
  FakeFacts facts;
  EXPECT_EQ(CaptionsOf(ProbeVideoAdapters(tree.Root(), facts)),
            (std::vector<std::string>{"Microsoft Hyper-V Video", "DisplayLink Plugable UGA-2K-A", "display-subsystem",
                                      "brcm,2711-v3d", "acme_drm", "8086:9a49", "1af4:1050"}));
}

// A memory-region reply: header, then 88-byte regions of (class, size).
std::vector<unsigned char> RegionReply(size_t headerSize,
                                       const std::vector<std::pair<std::uint16_t, std::uint64_t>>& regions,
                                       std::uint32_t count = UINT32_MAX) {
  std::vector<unsigned char> reply(headerSize + 88 * regions.size());
  if (count == UINT32_MAX) count = static_cast<std::uint32_t>(regions.size());
  std::memcpy(reply.data(), &count, sizeof count);
  for (size_t i = 0; i < regions.size(); ++i) {
    unsigned char* region = reply.data() + headerSize + 88 * i;
    std::memcpy(region, &regions[i].first, sizeof regions[i].first);
    std::memcpy(region + 8, &regions[i].second, sizeof regions[i].second);
  }
  return reply;
}

TEST(DrmMemoryQuery, AddsUpDeviceMemoryRegions) {
  constexpr std::uint64_t kGiB = 1ULL << 30;
  EXPECT_EQ(LocalMemoryOfI915Regions(RegionReply(16, {{0, 32 * kGiB}, {1, 16 * kGiB}})), 16 * kGiB);
  EXPECT_EQ(LocalMemoryOfI915Regions(RegionReply(16, {{0, 32 * kGiB}})), std::nullopt);
  EXPECT_EQ(LocalMemoryOfXeRegions(RegionReply(8, {{0, 32 * kGiB}, {1, 12 * kGiB}})), 12 * kGiB);
  EXPECT_EQ(LocalMemoryOfXeRegions(RegionReply(8, {{0, kGiB}, {1, 8 * kGiB}, {1, 8 * kGiB}})),
            16 * kGiB);  // two tiles
  // A count beyond the reply, and replies too short for their header.
  EXPECT_EQ(LocalMemoryOfXeRegions(RegionReply(8, {{1, 8 * kGiB}}, 2)), std::nullopt);
  EXPECT_EQ(LocalMemoryOfI915Regions(std::vector<unsigned char>(8)), std::nullopt);
  EXPECT_EQ(LocalMemoryOfXeRegions({}), std::nullopt);
}

}  // namespace
}  // namespace quellor
