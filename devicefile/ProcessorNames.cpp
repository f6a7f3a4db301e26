/*
 * Holds two fixed tables, CPUID vendor strings with the vendors that use them and the 32 leaf-1
 * EDX feature names, and answers lookups on them.
 */
#include "devicefile/ProcessorNames.h"

namespace devicefile {

namespace {

// Two-character prefixes can match several rows: "Ge" matches "GenuineIntel", "Geode by NSC",
// "GenuineTMx86" and "Genuine  RDC".
constexpr CpuVendor kCpuVendors[] = {
    {"GenuineIntel", "Intel"},
    {"AuthenticAMD", "AMD"},
    {"AMDisbetter!", "AMD (early K5 samples)"},
    {"HygonGenuine", "Hygon"},
    {"  Shanghai  ", "Zhaoxin"},
    {"CentaurHauls", "Centaur, IDT WinChip, VIA"},
    {"VIA VIA VIA ", "VIA"},
    {"CyrixInstead", "Cyrix"},
    {"Geode by NSC", "National Semiconductor"},
    {"GenuineTMx86", "Transmeta"},
    {"TransmetaCPU", "Transmeta"},
    {"NexGenDriven", "NexGen"},
    {"RiseRiseRise", "Rise"},
    {"SiS SiS SiS ", "SiS"},
    {"UMC UMC UMC ", "UMC"},
    {"Vortex86 SoC", "DM&P"},
    {"Genuine  RDC", "RDC"},
};

// Indexed by bit number; the empty entries at bits 10 and 20 mark the reserved bits.
constexpr std::string_view kFeatureNames[32] = {
    "fpu",  "vme",   "de",   "pse",     "tsc",  "msr", "pae",  "mce",   //
    "cx8",  "apic",  "",     "sep",     "mtrr", "pge", "mca",  "cmov",  //
    "pat",  "pse36", "pn",   "clflush", "",     "dts", "acpi", "mmx",   //
    "fxsr", "sse",   "sse2", "ss",      "ht",   "tm",  "ia64", "pbe",
};

}  // namespace

std::span<const CpuVendor> KnownCpuVendors() { return kCpuVendors; }

std::vector<CpuVendor> VendorsWithPrefix(std::array<char, 2> prefix) {
    std::vector<CpuVendor> vendors;
    for (const CpuVendor& vendor : kCpuVendors) {
        // Matches keep table order; a prefix that matches nothing gives an empty vector.
        if (vendor.identification.starts_with(std::string_view(prefix.data(), prefix.size()))) {
            vendors.push_back(vendor);
        }
    }
    return vendors;
}

std::string_view FeatureName(int bit) {
    // A bit outside 0-31 gives the same empty view as a reserved bit.
    return bit >= 0 && bit < 32 ? kFeatureNames[bit] : std::string_view();
}

}  // namespace devicefile
