#pragma once

#include <array>
#include <cstdint>

namespace hwinfo {

inline constexpr std::uint32_t kIoctlStorageQueryProperty = 0x2D1400;

// STORAGE_PROPERTY_QUERY for the device descriptor: StorageDeviceProperty,
// PropertyStandardQuery, no additional parameters, so all 12 bytes are zero.
inline constexpr std::array<std::uint8_t, 12> kDeviceDescriptorQuery{};

}  // namespace hwinfo
