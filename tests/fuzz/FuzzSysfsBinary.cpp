// Binary sysfs attributes and udev's serials: SMBIOS memory device entries,
// SCSI VPD page 80h, and a serial put back into its fixed-width field. The
// first byte chooses the parser.

#include "detect/linux/DriveSerialSources.h"
#include "detect/linux/MemoryProbe.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0: quellor::SmbiosMemoryDeviceSize(rest); break;
    case 1:
      if (const auto serial = quellor::SerialFromVpdPage80(rest); serial && serial->size() > rest.size()) {
        std::abort();
      }
      break;
    default:
      for (auto field :
           {quellor::SerialField::AsRecorded, quellor::SerialField::Nvme, quellor::SerialField::AtaThroughScsi}) {
        if (quellor::RestoreSerialField(rest, field).size() < rest.size()) std::abort();
      }
      break;
  }
  return 0;
}
