// udev's compiled hardware database: any image, looked up with modaliases
// of the kinds the probes use. Work and memory stay bounded (libFuzzer's
// -timeout and -rss_limit_mb catch what does not).

#include "detect/linux/UdevHardwareDatabase.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  quellor::UdevHardwareDatabase database =
      quellor::UdevHardwareDatabase::FromImage(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const char* modalias : {"pci:v00008086d00009A49sv000017AAsd0000380Dbc03sc00i00",
                               "pci:v00001A03d00002000sv00001A03sd00002000bc03sc00i00",
                               "usb:v1D6Bp0002d0515dc09dsc00dp01ic09isc00ip00in00", "pci:", ""}) {
    database.Lookup(modalias);
  }
  return 0;
}
