#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Little-endian fields of the request and answer buffers that cross the device seam.
// Fixed offsets are checked when compiling; offsets that come from a device answer go
// through the Read* functions, which refuse any field that does not lie wholly inside
// the buffer.
namespace hwinfo {

template <std::size_t Offset, std::size_t N>
constexpr void PutLe16(std::array<std::uint8_t, N>& buffer, std::uint16_t value) {
    static_assert(Offset + 2 <= N, "field outside the buffer");
    buffer[Offset] = static_cast<std::uint8_t>(value);
    buffer[Offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

template <std::size_t Offset, std::size_t N>
constexpr void PutLe32(std::array<std::uint8_t, N>& buffer, std::uint32_t value) {
    static_assert(Offset + 4 <= N, "field outside the buffer");
    for (std::size_t i = 0; i < 4; ++i) {
        buffer[Offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

template <std::size_t Offset, std::size_t N>
constexpr std::uint32_t GetLe32(const std::array<std::uint8_t, N>& buffer) {
    static_assert(Offset + 4 <= N, "field outside the buffer");
    return static_cast<std::uint32_t>(buffer[Offset]) |
           static_cast<std::uint32_t>(buffer[Offset + 1]) << 8 |
           static_cast<std::uint32_t>(buffer[Offset + 2]) << 16 |
           static_cast<std::uint32_t>(buffer[Offset + 3]) << 24;
}

constexpr bool FieldFits(std::size_t bufferSize, std::size_t offset, std::size_t width) {
    return offset <= bufferSize && width <= bufferSize - offset;
}

constexpr std::optional<std::uint32_t> ReadLe32(std::span<const std::uint8_t> buffer,
                                                std::size_t offset) {
    if (!FieldFits(buffer.size(), offset, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(buffer[offset]) |
           static_cast<std::uint32_t>(buffer[offset + 1]) << 8 |
           static_cast<std::uint32_t>(buffer[offset + 2]) << 16 |
           static_cast<std::uint32_t>(buffer[offset + 3]) << 24;
}

}  // namespace hwinfo
