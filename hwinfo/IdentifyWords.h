#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "hwinfo/DeviceInfoRecord.h"

namespace hwinfo {

inline constexpr std::size_t kIdentifySectorSize = 2 * kIdentifyWordCount;

// The 256 little-endian words of an IDENTIFY sector that begins at base in a device
// answer, each widened to 32 bits. Words that do not lie wholly inside the answer are 0.
IdentifyData WidenIdentifyWords(std::span<const std::uint8_t> answer, std::size_t base);

}  // namespace hwinfo
