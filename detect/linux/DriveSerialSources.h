#pragma once

#include <optional>
#include <string>
#include <string_view>
#include "detect/linux/MachineRoot.h"

namespace quellor {

// The serial number field of drive `name` (a sys/block entry) as the device
// itself reports it, padding included, so that one drive gives one text
// whichever source is readable:
// 1. device/serial: NVMe's 20-byte SN field (the controller's or, for a
//    multipath namespace, the subsystem's), an MMC card's CID serial;
// 2. serial: virtio-blk's serial;
// 3. device/vpd_pg80: the SCSI Unit Serial Number page, which libata fills
//    with the ATA IDENTIFY serial field for SATA disks;
// 4. only when none of these is readable, udev's ID_SERIAL_SHORT put back
//    into the device's field (RestoreSerialField).
// "" when no source gives a serial.
std::string ReadDriveSerial(const MachineRoot& root, const std::string& name);

// The serial number in a SCSI VPD page 80h (SPC-4 7.8.16): bytes 4 onwards,
// as long as the page length at bytes 2-3 says; nullopt for anything that
// is not that page.
std::optional<std::string> SerialFromVpdPage80(std::string_view page);

// The fixed-width fields that udev trims and whose blanks it turns into '_'.
enum class SerialField {
  AsRecorded,  // no fixed width known: udev's text unchanged
  // NVMe's SN: 20 bytes; the NVMe base specification left-justifies ASCII
  // string fields and pads them with spaces.
  Nvme,
  // ATA's serial as page 80h carries it: 20 bytes; SPC-4 defines the page's
  // serial number as right-aligned ASCII data.
  AtaThroughScsi,
};

// Undoes udev's trimming for `field`: '_' back to a blank and the padding
// back in, so that ID_SERIAL_SHORT gives the same text as the device's own
// field. A text longer than the field stays as it is.
std::string RestoreSerialField(std::string_view recorded, SerialField field);

}  // namespace quellor
