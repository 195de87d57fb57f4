#include "detect/linux/NetProbe.h"

#include "detect/linux/SysfsFiles.h"

#include <array>
#include <cstdio>
#include <limits>
#include <optional>

namespace quellor {

namespace {

// include/uapi/linux/if_arp.h
constexpr std::uint64_t kArpHardwareEther = 1;
constexpr std::uint64_t kArpHardwareLoopback = 772;

using MacAddress = std::array<std::uint8_t, 6>;

// "02:fc:00:00:00:01"; nullopt for anything but six bytes.
std::optional<MacAddress> ParseMacAddress(std::string_view text) {
  MacAddress address{};
  text = TrimBlanks(text);
  if (text.size() != 17) return std::nullopt;
  for (size_t i = 0; i < 6; ++i) {
    if (i > 0 && text[3 * i - 1] != ':') return std::nullopt;
    const auto byte = ParseUnsigned(text.substr(3 * i, 2), 16);
    if (!byte) return std::nullopt;
    address[i] = static_cast<std::uint8_t>(*byte);
  }
  return address;
}

}  // namespace

std::string ReadAdapterAddress(const MachineRoot& root) {
  const MachinePath interfaces = root / "sys/class/net";
  constexpr auto kNone = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t bestPhysical = kNone, bestOther = kNone;
  MacAddress physical{}, other{};

  for (const std::string& name : ListDirectory(interfaces)) {
    const MachinePath directory = interfaces / name;
    const auto index = ReadUnsignedAttribute(directory / "ifindex");
    const auto type = ReadUnsignedAttribute(directory / "type");
    const auto addressText = ReadAttribute(directory / "address");
    if (!index || !type || !addressText) continue;
    const auto address = ParseMacAddress(*addressText);
    if (!address) continue;
    const bool nonZero = *address != MacAddress{};
    if (*type == kArpHardwareEther && nonZero && EntryExists(directory / "device") && *index < bestPhysical) {
      bestPhysical = *index;
      physical = *address;
    }
    if (*type != kArpHardwareLoopback && *index < bestOther) {
      bestOther = *index;
      other = *address;
    }
  }
  if (bestPhysical == kNone && bestOther == kNone) return {};
  const MacAddress& chosen = bestPhysical != kNone ? physical : other;
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", chosen[0], chosen[1], chosen[2], chosen[3], chosen[4],
                chosen[5]);
  return text;
}

}  // namespace quellor
