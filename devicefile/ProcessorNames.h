#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace devicefile {

// A vendor identification string of CPUID leaf 0 (EBX, EDX, ECX) and who uses it.
struct CpuVendor {
    std::string_view identification;
    std::string_view name;
};

std::span<const CpuVendor> KnownCpuVendors();

// The vendors whose identification string begins with these two characters.
std::vector<CpuVendor> VendorsWithPrefix(std::array<char, 2> prefix);

// Leaf 1 EDX bits by the names Linux gives them in /proc/cpuinfo; empty for a reserved bit.
std::string_view FeatureName(int bit);

}  // namespace devicefile
