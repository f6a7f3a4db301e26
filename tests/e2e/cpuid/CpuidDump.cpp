// Prints the raw CPUID leaves 0 to 3 of the host processor, one line per leaf:
// "leaf N EAX EBX ECX EDX" in hexadecimal.
#include <cpuid.h>

#include <cstdio>

int main() {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx)) return 1;
    const unsigned int maxLeaf = eax;
    for (unsigned int leaf = 0; leaf <= 3 && leaf <= maxLeaf; ++leaf) {
        __cpuid(leaf, eax, ebx, ecx, edx);
        std::printf("leaf %u %08X %08X %08X %08X\n", leaf, eax, ebx, ecx, edx);
    }
    return 0;
}
