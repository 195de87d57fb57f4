// Binary and tabular sysfs attributes: SMBIOS memory device entries, SCSI
// VPD page 80h, PCI resource tables. The first byte chooses the parser.

#include "detect/linux/DiskProbe.h"
#include "detect/linux/GpuProbe.h"
#include "detect/linux/MemoryProbe.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0:
      quellor::SmbiosMemoryDeviceSize(rest);
      break;
    case 1:
      if (quellor::SerialFromVpdPage80(rest).size() > rest.size()) std::abort();
      break;
    default:
      quellor::LargestPrefetchableBar(rest);
      break;
  }
  return 0;
}
