#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hwinfo/DeviceInfoRecord.h"

// The storage device descriptor and the extended drive geometry of a physical drive.
// Every offset taken from an answer is checked against the answer before use.
namespace hwinfo {

inline constexpr std::size_t kStorageAnswerSize = 10000;

// The decoded serial of a STORAGE_DEVICE_DESCRIPTOR; empty when SerialNumberOffset is 0
// or lies outside the answer.
std::string SerialFromStorageDescriptor(std::span<const std::uint8_t> answer);

// Copies a decoded serial into an empty SerialText when its first or its twentieth
// character is alphanumeric; longer serials are cut to the 20 bytes of the field.
bool CopyDecodedSerial(DiskIdBlock& block, std::string_view serial);

// The two geometry bytes of a DISK_GEOMETRY_EX answer, high-order byte first; nothing
// when the detection type is neither Int13 nor ExInt13 or its fields lie outside.
std::optional<std::array<std::uint8_t, 2>> GeometryFromDriveGeometry(
    std::span<const std::uint8_t> answer);

void StoreStorageGeometry(DiskIdBlock& block, const std::array<std::uint8_t, 2>& geometry);

}  // namespace hwinfo
