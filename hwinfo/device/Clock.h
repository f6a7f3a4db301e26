#pragma once

#include <cstdint>

namespace hwinfo::device {

// The system clock as whole seconds since 1970-01-01 00:00:00 UTC.
std::uint64_t SecondsSince1970();

}  // namespace hwinfo::device
