#pragma once

#include <cstddef>
#include <cstdint>

// SENDCMDINPARAMS with its IDEREGS, and the SENDCMDOUTPARAMS that carries an IDENTIFY
// sector back: the request and answer of the DFP, SMART and miniport readers. Offsets
// count from the start of the SENDCMDINPARAMS.
namespace hwinfo::ata {

inline constexpr std::uint32_t kIoctlGetVersion = 0x74080;  // DFP_ / SMART_GET_VERSION
inline constexpr std::uint32_t kIoctlReceiveDriveData =
    0x7C088;  // DFP_RECEIVE_ / SMART_RCV_DRIVE_DATA

// GETVERSIONINPARAMS
inline constexpr std::size_t kVersionAnswerSize = 24;
inline constexpr std::size_t kIdeDeviceMapOffset = 3;

inline constexpr std::size_t kBufferSizeOffset = 0;
inline constexpr std::size_t kFeaturesRegOffset = 4;
inline constexpr std::size_t kSectorCountRegOffset = 5;
inline constexpr std::size_t kSectorNumberRegOffset = 6;
inline constexpr std::size_t kCylLowRegOffset = 7;
inline constexpr std::size_t kCylHighRegOffset = 8;
inline constexpr std::size_t kDriveHeadRegOffset = 9;
inline constexpr std::size_t kCommandRegOffset = 10;
inline constexpr std::size_t kDriveNumberOffset = 12;
// With its first bBuffer byte; the sector of the answer follows the 16-byte header.
inline constexpr std::size_t kSendCmdInSize = 33;
inline constexpr std::size_t kSendCmdInSizeWithoutBuffer = 32;
inline constexpr std::size_t kAnswerSectorOffset = 16;

inline constexpr std::uint8_t kIdentifyDevice = 0xEC;
inline constexpr std::uint8_t kIdentifyPacketDevice = 0xA1;

}  // namespace hwinfo::ata
