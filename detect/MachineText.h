#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quellor {

// The one rule for text that the machine supplies (os-release, the kernel
// release, processor and adapter names, drive serials), applied where the
// Linux probes' facts become report values, so that every report string and
// every line of human output is clean:
// - the text ends at its first NUL byte, as the C strings of the platform's
//   own interfaces do;
// - every control character (U+0000 to U+001F, U+007F, U+0080 to U+009F)
//   becomes a space: a value stays one line and no terminal escape passes;
// - every byte that is not part of well-formed UTF-8 becomes U+FFFD;
// - it is cut to at most kMaximumMachineText bytes at a character boundary
//   (the 1024-byte buffers of the tool's platform interfaces hold as much).
// Nothing else changes: leading and trailing spaces stay.
std::string MachineText(std::string_view raw);
inline constexpr std::size_t kMaximumMachineText = 1023;

// A raw drive serial before its normalisation, which swaps byte pairs and so
// must see single bytes: it ends at its first NUL, every byte outside
// printable ASCII becomes "?", and it is cut to kMaximumMachineText bytes.
std::string MachineSerialText(std::string_view raw);

}  // namespace quellor
