#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellor {

// The whole-disk block devices that stand for physical drives: entries of
// sys/block with a device link, except loop, ram, zram, device-mapper, md
// RAID, optical (sr) and floppy (fd) devices; in natural order
// (sda, sdb, ..., nvme2n1 before nvme10n1); 16 at most.
std::vector<std::string> ListPhysicalDrives(const std::filesystem::path& root);

// The raw serial of the first physical drive: udev's ID_SERIAL_SHORT, else
// the sysfs attributes serial, device/serial (also NVMe's) and
// device/vpd_pg80 (SCSI Unit Serial Number page); "" when none gives one;
// nullopt when there is no physical drive.
std::optional<std::string> ProbeFirstDriveSerial(const std::filesystem::path& root);

// The serial number in a SCSI VPD page 80h (SPC-4 7.8.16): bytes 4 onwards,
// as long as the page length at bytes 2-3 says.
std::string SerialFromVpdPage80(std::string_view page);

}  // namespace quellor
