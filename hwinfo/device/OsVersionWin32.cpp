/*
 * Asks GetVersionExA for the platform family.
 */
#include <windows.h>

#include "hwinfo/device/OsVersion.h"

namespace hwinfo::device {

static_assert(sizeof(OSVERSIONINFOA) == 148);

std::uint32_t QueryPlatformId() {
    OSVERSIONINFOA info{};
    // Zero-initialised first, so a failed call returns platform 0.
    info.dwOSVersionInfoSize = sizeof(info);
    GetVersionExA(&info);
    return info.dwPlatformId;
}

}  // namespace hwinfo::device
