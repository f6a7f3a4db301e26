#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "hwinfo/DriverAnswer.h"

// The enciphered exchange with the Windows 9x disk-information driver. The request is
// the time value T enciphered under a fixed text key; the answer comes back enciphered
// under T's four bytes.
namespace hwinfo {

inline constexpr std::size_t kVxdRequestSize = 4;
using VxdRequest = std::array<std::uint8_t, kVxdRequestSize>;

VxdRequest EncipherVxdRequest(std::uint32_t time);
void DecipherVxdAnswer(DriverAnswer& answer, std::uint32_t time);

}  // namespace hwinfo
