#pragma once

#include <cstdint>

namespace hwinfo::device {

inline constexpr std::uint32_t kPlatformWin32Windows = 1;
inline constexpr std::uint32_t kPlatformWin32Nt = 2;

// dwPlatformId as GetVersionExA leaves a zeroed OSVERSIONINFOA of size 148; 0 when
// the call fails, so a failure counts as neither family.
std::uint32_t QueryPlatformId();

}  // namespace hwinfo::device
