#pragma once

#include <cstddef>
#include <cstdint>

// CFile's open flags and what CreateFileW is asked for under each combination.
namespace file_open {

enum Flags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    // Create a new file and fail when one of that name exists.
    modeCreateNew = 0x100000,
    // Added to any share mode: others may rename or delete the file while it is open.
    shareAllowDelete = 0x200000,
};

inline constexpr std::uint32_t kGenericRead = 0x80000000;
inline constexpr std::uint32_t kGenericWrite = 0x40000000;
inline constexpr std::uint32_t kShareRead = 0x1;
inline constexpr std::uint32_t kShareWrite = 0x2;
inline constexpr std::uint32_t kShareDelete = 0x4;
inline constexpr std::uint32_t kCreateNew = 1;
inline constexpr std::uint32_t kCreateAlways = 2;
inline constexpr std::uint32_t kOpenExisting = 3;
inline constexpr std::uint32_t kOpenAlways = 4;
inline constexpr std::uint32_t kAttributeNormal = 0x80;

struct CreateParameters {
    std::uint32_t access;
    std::uint32_t shareMode;
    bool inheritHandle;
    std::uint32_t disposition;
    std::uint32_t attributes;
};

// Paths of this many UTF-16 units or more are refused before the system sees them.
inline constexpr std::size_t kMaxPathUnits = 260;

CreateParameters ToCreateParameters(unsigned flags);

}  // namespace file_open
