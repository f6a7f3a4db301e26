#pragma once

#include <cstdint>

// Runs one fresh engine over the record buffer: nonzero with 46 bytes written, or 0
// with the buffer untouched (also when capacity is below 46).
std::int32_t CollectDeviceInfo(std::uint8_t* record, std::int32_t capacity);
