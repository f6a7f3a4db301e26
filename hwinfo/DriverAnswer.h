#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "hwinfo/DeviceInfoRecord.h"

// The answer of both disk-information drivers ("\\.\TROVISK" and the Windows 9x VxD):
// presence flags for four controllers and eight drive slots, then each slot's IDENTIFY
// sector. Slot i is drive i mod 2 of controller i div 2.
namespace hwinfo {

inline constexpr std::size_t kDriverAnswerSize = 4108;
inline constexpr std::size_t kDriverControllerFlagsOffset = 0;
inline constexpr std::size_t kDriverDriveFlagsOffset = 4;
inline constexpr std::size_t kDriverSectorsOffset = 12;
inline constexpr std::size_t kDriverSlotCount = 8;
using DriverAnswer = std::array<std::uint8_t, kDriverAnswerSize>;

// Both the slot's drive flag and its controller's flag are set.
bool DriverSlotPresent(const DriverAnswer& answer, std::size_t slot);

// Hands the identify data of each present slot, in slot order, to accept until it
// accepts one; 1 then, else 0.
int ScanDriverAnswer(const DriverAnswer& answer,
                     const std::function<int(const IdentifyData&)>& accept);

}  // namespace hwinfo
