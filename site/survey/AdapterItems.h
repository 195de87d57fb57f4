#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quellor::survey {

// What kind of display adapter a model is. A machine's primary adapter is
// its adapter of the highest kind, in this order.
enum class AdapterKind {
  kDiscrete,    // a graphics card, or a laptop's own GPU
  kIntegrated,  // built into the processor
  kOther,       // a real adapter of no known kind: a server's board display, an unknown maker's
  kBasic,       // Windows' basic display adapter: the card has no driver
  kVirtual,     // a virtual machine's, a remote desktop's or a mirror driver's
  kUnknown,     // no caption
};

// The primary_gpu items: "独立显卡", "集成显卡", ...
std::string_view KindItem(AdapterKind kind);
// The primary_gpu item of a machine whose report lists no adapter.
inline constexpr std::string_view kNoAdapterItem = "无显示适配器";

// The model a caption (display text) counts as. Folded: marks ("(R)",
// "(TM)"), the maker's name in any of its forms ("NVIDIA", "NVIDIA
// Corporation", "Advanced Micro Devices, Inc. [AMD/ATI]", "ATI", "Intel(R)"),
// "Series", "系列", a driver's "(... WDDM ...)" and NVIDIA's "Lite Hash Rate"
// and "Rev. A" go; the Linux tool's "codename [marketing name]" form keeps
// the marketing name; the maker of the three big vendors comes back in front
// under one name: "Radeon RX 580 Series", "AMD Radeon(TM) RX 580" and
// "Advanced Micro Devices, Inc. [AMD/ATI] Ellesmere [Radeon RX 580]" are all
// "AMD Radeon RX 580". Any other caption keeps its words.
std::string AdapterModelItem(std::string_view caption);

// The maker and the kind of a folded model (AdapterModelItem's result):
// both are functions of the model alone, so one model row has one of each.
std::string AdapterVendorItem(std::string_view model);
AdapterKind AdapterKindOf(std::string_view model);

// AdapterRAM as the bytes it means: Windows keeps it in an unsigned 32-bit
// property and the tool writes it as a signed one, so a negative value is
// that unsigned value read as signed (-2147483648 is 2 GiB). Absent, 0 (not
// known) and numbers that are no 32-bit value are nullopt.
std::optional<std::uint32_t> DecodeAdapterRam(std::optional<std::int64_t> adapterRam);

// Windows' ceiling: 4,293,918,720 bytes (-1048576 as the tool writes it)
// means 4 GB or more; the system reports no more than that.
inline constexpr std::uint32_t kAdapterRamCeiling = 4293918720u;

// The smallest of 64 MB, 128 MB, 256 MB, 512 MB, 1 GB, 1.5 GB, 2 GB, 3 GB
// that holds the decoded size (2 % over a size still counts as that size,
// as for 2147479552 bytes, Intel's "2 GB"), "3-4 GB" above that, "4 GB 及以上"
// from the ceiling on, kUnknownItem when not known.
std::string VideoMemoryItem(std::optional<std::int64_t> adapterRam);

}  // namespace quellor::survey
