#include <cpuid.h>

#include "hwinfo/device/Processor.h"

namespace hwinfo::device {

bool EflagsBitToggles(std::uint32_t mask) {
#if defined(__i386__)
    std::uint32_t original = 0;
    std::uint32_t readBack = 0;
    // The original flags are restored before the compiler regains control, so the
    // alignment-check bit is never left set.
    __asm__ volatile(
        "pushfl\n\t"
        "popl %0\n\t"
        "movl %0, %1\n\t"
        "xorl %2, %1\n\t"
        "pushl %1\n\t"
        "popfl\n\t"
        "pushfl\n\t"
        "popl %1\n\t"
        "pushl %0\n\t"
        "popfl\n\t"
        : "=&r"(original), "=&r"(readBack)
        : "r"(mask)
        : "cc", "memory");
    return ((original ^ readBack) & mask) != 0;
#else
    // Every x86-64 processor has both bits.
    (void)mask;
    return true;
#endif
}

CpuIdRegisters ExecuteCpuId(std::uint32_t leaf) {
    CpuIdRegisters registers{};
    __cpuid(leaf, registers.eax, registers.ebx, registers.ecx, registers.edx);
    return registers;
}

}  // namespace hwinfo::device
