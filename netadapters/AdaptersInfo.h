#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The IP Helper side of the platform seam. The answer buffer belongs to the caller;
// only the platform knows the layout of the records in it.
namespace netadapters {

inline constexpr std::uint32_t kErrorSuccess = 0;
inline constexpr std::uint32_t kErrorBufferOverflow = 111;
inline constexpr std::uint32_t kErrorNoData = 232;

// The size of one IP_ADAPTER_INFO record, and so of the first answer buffer.
inline constexpr std::uint32_t kAdapterInfoSize = 648;
inline constexpr std::uint32_t kMaxAddressLength = 8;

// The fields of one record that the adapter list reads. addressLength is passed on as
// the platform reported it, so it may exceed the eight address bytes.
struct AdapterRecord {
    std::string name;
    std::uint32_t addressLength = 0;
    std::array<std::uint8_t, kMaxAddressLength> address{};
};

// GetAdaptersInfo: `size` is the capacity of `buffer` on entry and, when the call
// says the buffer is too small, the size it asks for on return.
std::uint32_t QueryAdaptersInfo(std::uint8_t* buffer, std::uint32_t& size);

// The records of an answer that QueryAdaptersInfo filled successfully, in chain order.
std::vector<AdapterRecord> ReadAdapterRecords(std::span<const std::uint8_t> answer);

}  // namespace netadapters
