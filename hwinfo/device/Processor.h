#pragma once

#include <cstdint>

namespace hwinfo::device {

inline constexpr std::uint32_t kEflagsAlignmentCheck = 0x40000;
inline constexpr std::uint32_t kEflagsCpuIdAvailable = 0x200000;

struct CpuIdRegisters {
    std::uint32_t eax;
    std::uint32_t ebx;
    std::uint32_t ecx;
    std::uint32_t edx;
};

// Writes EFLAGS with the masked bit inverted, reads it back and restores the original
// value; true when the bit changed.
bool EflagsBitToggles(std::uint32_t mask);

CpuIdRegisters ExecuteCpuId(std::uint32_t leaf);

}  // namespace hwinfo::device
