/*
 * Reads the system clock as a FILETIME and converts it to whole seconds since 1970.
 */
#include <windows.h>

#include "hwinfo/device/Clock.h"

namespace hwinfo::device {

std::uint64_t SecondsSince1970() {
    constexpr std::uint64_t kTicksPerSecond = 10'000'000;
    // 100-nanosecond ticks between 1601-01-01 and 1970-01-01.
    constexpr std::uint64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // A clock earlier than 1970 gives 0 instead of wrapping around.
    return ticks < kTicksFrom1601To1970 ? 0 : (ticks - kTicksFrom1601To1970) / kTicksPerSecond;
}

}  // namespace hwinfo::device
