#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hwinfo {

// CpuIdBlock: processor identification, filled by ReadCpuIdBlock.
inline constexpr std::size_t kCpuIdBlockSize = 20;
inline constexpr std::size_t kProcessorClassOffset = 0;
inline constexpr std::size_t kVendorPrefixOffset = 1;
inline constexpr std::size_t kSerialLeafUsedOffset = 3;
inline constexpr std::size_t kVersionInfoOffset = 4;
inline constexpr std::size_t kFeatureFlagsOffset = 8;
inline constexpr std::size_t kSerialOrDescriptorsOffset = 12;
using CpuIdBlock = std::array<std::uint8_t, kCpuIdBlockSize>;

// Leaf 1 EDX bit 9, the on-chip APIC. Family 6 model 9 (Pentium M) records it as set whatever
// the processor reports; family and model are the base fields of VersionInfo alone.
inline constexpr std::uint32_t kApicFeatureFlag = 1u << 9;
constexpr bool RecordsApicAsSet(std::uint32_t versionInfo) {
    return ((versionInfo >> 8) & 0x0F) == 6 && ((versionInfo >> 4) & 0x0F) == 9;
}

// DiskIdBlock: the serial text of one disk followed by six geometry bytes.
inline constexpr std::size_t kDiskIdBlockSize = 26;
inline constexpr std::size_t kSerialTextSize = 20;
inline constexpr std::size_t kAdditionalBytesOffset = 20;
inline constexpr std::size_t kAdditionalBytesSize = 6;
using DiskIdBlock = std::array<std::uint8_t, kDiskIdBlockSize>;

// Machines without an ATA disk whose SCSI serial could not be read: this text, then zeros.
inline constexpr std::string_view kScsiPlaceholder = "SCSI";
// A SCSI unit serial with its NUL fills at most the whole block, running on into the
// additional bytes.
inline constexpr std::size_t kMaxScsiSerialLength = kDiskIdBlockSize - 1;
// The storage descriptor's additional bytes: these four, then its two geometry bytes.
inline constexpr std::array<std::uint8_t, 4> kStorageGeometryPrefix = {0x00, 0x10, 0x00, 0x10};

// DeviceInfoRecord: CpuIdBlock then DiskIdBlock, the 46 bytes of a device file.
inline constexpr std::size_t kDeviceInfoRecordSize = kCpuIdBlockSize + kDiskIdBlockSize;
inline constexpr std::size_t kRecordDiskIdOffset = kCpuIdBlockSize;
using DeviceInfoRecord = std::array<std::uint8_t, kDeviceInfoRecordSize>;

static_assert(kDeviceInfoRecordSize == 46);

// One drive's ATA IDENTIFY answer: word k widened to 32 bits as value k.
inline constexpr std::size_t kIdentifyWordCount = 256;
using IdentifyData = std::array<std::uint32_t, kIdentifyWordCount>;

}  // namespace hwinfo
