#include "detect/linux/PciIdDatabase.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

namespace quellor {

PciIdDatabase::~PciIdDatabase() {
  if (m_data) ::munmap(const_cast<char*>(m_data), m_size);
}

bool PciIdDatabase::Map() {
  if (m_tried) return m_data != nullptr;
  m_tried = true;
  const int fd = m_path.Open(O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
      static_cast<std::uint64_t>(status.st_size) <= kMaximumSize) {
    void* data = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (data != MAP_FAILED) {
      m_data = static_cast<const char*>(data);
      m_size = static_cast<size_t>(status.st_size);
    }
  }
  ::close(fd);
  return m_data != nullptr;
}

std::optional<PciIdDatabase::Names> PciIdDatabase::Lookup(std::uint16_t vendor, std::uint16_t device) {
  if (!Map()) return std::nullopt;
  return LookupInText(std::string_view(m_data, m_size), vendor, device);
}

namespace {

// A name longer than this is no name; it is cut here.
constexpr size_t kMaximumNameLength = 4096;

// A line that starts a block or a section: not a device or subsystem line
// (tab), a comment or an empty line.
bool StartsTopLevelLine(char c) { return c != '\t' && c != '#' && c != '\n' && c != '\r'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The id of "xxxx  " at `position` (ids are lower-case hex, then two spaces).
std::optional<std::uint16_t> IdAt(std::string_view text, size_t position) {
  if (text.size() < position + 6 || text[position + 4] != ' ' || text[position + 5] != ' ') {
    return std::nullopt;
  }
  unsigned id = 0;
  for (size_t i = 0; i < 4; ++i) {
    const int digit = HexDigit(text[position + i]);
    if (digit < 0) return std::nullopt;
    id = id << 4 | static_cast<unsigned>(digit);
  }
  return static_cast<std::uint16_t>(id);
}

// The start of the line after the one holding `position`, at most `end`.
size_t NextLineStart(std::string_view text, size_t position, size_t end) {
  if (position >= end) return end;
  const void* newline = std::memchr(text.data() + position, '\n', end - position);
  if (!newline) return end;
  return static_cast<size_t>(static_cast<const char*>(newline) - text.data()) + 1;
}

// The first line start at or after `position` (and before `end`), else end.
size_t LineStartFrom(std::string_view text, size_t position, size_t end) {
  if (position == 0 || position >= end || text[position - 1] == '\n') return std::min(position, end);
  return NextLineStart(text, position, end);
}

// Where a top-level line may start: a line feed not followed by a tab. Inside
// a vendor's block every line starts with one, so these are rare, and 64
// bytes are tested at a time: vendor blocks run to hundreds of kilobytes
// (Intel's), and a lookup may have to cross most of one. The vectors are the
// compiler's own, so this needs no particular processor.
using Bytes = unsigned char __attribute__((vector_size(16)));
using Words = std::uint64_t __attribute__((vector_size(16)));
constexpr size_t kStride = 4 * sizeof(Bytes);

// Whether any of data[0, kStride) is a line feed followed by anything other
// than a tab; reads data[kStride] too.
bool AnyLineFeedBeforeNoTab(const char* data) {
  Bytes hits = {};
  for (size_t i = 0; i < kStride; i += sizeof(Bytes)) {
    Bytes here, next;
    std::memcpy(&here, data + i, sizeof here);
    std::memcpy(&next, data + i + 1, sizeof next);
    hits |= (here == '\n') & (next != '\t');
  }
  const Words words = reinterpret_cast<Words>(hits);
  return (words[0] | words[1]) != 0;
}

bool TopLevelLineAfter(const char* data, size_t q) { return data[q] == '\n' && StartsTopLevelLine(data[q + 1]); }

bool IsLineStart(std::string_view text, size_t position) { return position == 0 || text[position - 1] == '\n'; }

// The first top-level line that starts in [from, end); else end.
size_t FindTopLevelLine(std::string_view text, size_t from, size_t end) {
  if (from >= end) return end;
  if (IsLineStart(text, from) && StartsTopLevelLine(text[from])) return from;
  const char* data = text.data();
  // A line feed at q in [from, end - 1) starts a line at q + 1 in (from, end).
  size_t q = from;
  for (; q + kStride + 1 <= end; q += kStride) {
    if (!AnyLineFeedBeforeNoTab(data + q)) continue;
    for (size_t i = q; i < q + kStride; ++i) {
      if (TopLevelLineAfter(data, i)) return i + 1;
    }
  }
  for (; q + 1 < end; ++q) {
    if (TopLevelLineAfter(data, q)) return q + 1;
  }
  return end;
}

// The last top-level line that starts in [low, position]; else npos.
size_t FindTopLevelLineBefore(std::string_view text, size_t low, size_t position) {
  const char* data = text.data();
  // A line feed at i in [low, position) starts a line at i + 1 in (low, position].
  size_t q = position;
  while (q - low >= kStride) {
    const size_t block = q - kStride;
    if (block + kStride + 1 > text.size() || AnyLineFeedBeforeNoTab(data + block)) {
      for (size_t i = q; i-- > block;) {
        if (i + 1 < text.size() && TopLevelLineAfter(data, i)) return i + 1;
      }
    }
    q = block;
  }
  while (q > low) {
    --q;
    if (q + 1 < text.size() && TopLevelLineAfter(data, q)) return q + 1;
  }
  if (low < text.size() && IsLineStart(text, low) && StartsTopLevelLine(text[low])) return low;
  return std::string_view::npos;
}

// The first device line ("\tdddd  ") or top-level line that starts in
// [from, end), from a line start; else end. Only subsystem lines and
// comments lie between two device lines, a few at most.
size_t FindDeviceOrTopLevelLine(std::string_view text, size_t from, size_t end) {
  for (size_t line = from; line < end; line = NextLineStart(text, line, end)) {
    if (StartsTopLevelLine(text[line]) || (text[line] == '\t' && IdAt(text, line + 1))) return line;
  }
  return end;
}

// The name after an id (the line's rest, blanks around it removed).
std::string NameAfterId(std::string_view text, size_t nameStart) {
  size_t end = NextLineStart(text, nameStart, text.size());
  if (end > nameStart && text[end - 1] == '\n') --end;
  size_t start = nameStart;
  while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
  while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\r')) --end;
  return std::string(text.substr(start, std::min(end - start, kMaximumNameLength)));
}

// Where the vendor search left a vendor's block.
struct VendorBlock {
  size_t line;   // the vendor line
  size_t clean;  // no top-level line starts in (line, clean)
  size_t bound;  // the block ends at or before bound
};

// The vendor line of `vendor` by bisection: from each probe, back to the
// nearest top-level line (inside a large block, that is its own vendor line,
// so a probe that lands in the block sought finds it at once).
std::optional<VendorBlock> FindVendorBlock(std::string_view text, std::uint16_t vendor) {
  // The line sought, if there, starts in [low, high); low is a line start.
  size_t low = 0, high = text.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const size_t line = FindTopLevelLineBefore(text, low, middle);
    if (line == std::string_view::npos) {
      low = NextLineStart(text, middle, high);  // only device lines in [low, middle]
      continue;
    }
    const std::optional<std::uint16_t> id = IdAt(text, line);
    if (id && *id == vendor) return VendorBlock{line, std::min(middle + 1, text.size()), high};
    if (id && *id < vendor) {
      low = NextLineStart(text, std::max(line, middle), high);
    } else {
      high = line;  // a larger id, or the sections after the vendors
    }
  }
  return std::nullopt;
}

// The device line of `device` in a vendor's block, by bisection: from each
// probe, on to the next device line. Where the block ends is not looked for
// beforehand (Intel's runs to a quarter of the file); a device line with an
// id not above the one sought counts only once no top-level line is found
// between the block's known part and it, and the first one found there ends
// the block.
std::optional<size_t> FindDeviceLineIn(std::string_view text, const VendorBlock& block, std::uint16_t device) {
  const size_t begin = NextLineStart(text, block.line, text.size());
  // The line sought, if there, starts in [low, high); low is a line start.
  size_t low = begin, high = block.bound;
  // [begin, clean) lies in the block.
  size_t clean = std::max(begin, block.clean);
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const size_t line = FindDeviceOrTopLevelLine(text, LineStartFrom(text, middle, high), high);
    const std::optional<std::uint16_t> id = line < high && text[line] == '\t' ? IdAt(text, line + 1) : std::nullopt;
    if (!id || *id > device) {
      high = middle;  // nothing from middle on, a later block, or only larger ids
      continue;
    }
    if (line >= clean) {
      const size_t blockEnd = FindTopLevelLine(text, clean, line);
      if (blockEnd < line) {
        high = clean = blockEnd;
        continue;
      }
      clean = line;
    }
    if (*id == device) return line;
    low = NextLineStart(text, line, high);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PciIdDatabase::Names> PciIdDatabase::LookupInText(std::string_view text, std::uint16_t vendor,
                                                                std::uint16_t device) {
  const std::optional<VendorBlock> block = FindVendorBlock(text, vendor);
  if (!block) return std::nullopt;

  Names names;
  names.vendor = NameAfterId(text, block->line + 4);
  if (const std::optional<size_t> line = FindDeviceLineIn(text, *block, device)) {
    names.device = NameAfterId(text, *line + 5);
  }
  return names;
}

}  // namespace quellor
