#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

// DiskIdBlock: the serial text of one disk followed by six geometry bytes.
inline constexpr std::size_t kDiskIdBlockSize = 26;
inline constexpr std::size_t kSerialTextSize = 20;
inline constexpr std::size_t kAdditionalBytesOffset = 20;
inline constexpr std::size_t kAdditionalBytesSize = 6;
using DiskIdBlock = std::array<std::uint8_t, kDiskIdBlockSize>;

// DeviceInfoRecord: CpuIdBlock then DiskIdBlock, the 46 bytes of a device file.
inline constexpr std::size_t kDeviceInfoRecordSize = kCpuIdBlockSize + kDiskIdBlockSize;
inline constexpr std::size_t kRecordDiskIdOffset = kCpuIdBlockSize;
using DeviceInfoRecord = std::array<std::uint8_t, kDeviceInfoRecordSize>;

static_assert(kDeviceInfoRecordSize == 46);

// One drive's ATA IDENTIFY answer: word k widened to 32 bits as value k.
inline constexpr std::size_t kIdentifyWordCount = 256;
using IdentifyData = std::array<std::uint32_t, kIdentifyWordCount>;

}  // namespace hwinfo
