/*
 * Fills the CpuIdBlock from EFLAGS toggle probes and CPUID. A processor whose alignment-check bit
 * cannot be toggled is recorded as class 3, and one whose CPUID bit cannot be toggled as class 4.
 * Otherwise leaf 0 gives the vendor prefix and highest leaf, and leaf 1 gives the version and
 * feature words, with the family as class. Leaf 3, or else leaf 2, fills the last eight bytes. The
 * header bytes are written after the probes, and the feature word is then adjusted for family 6
 * model 9.
 */
#include "hwinfo/ByteLayout.h"
#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/device/Processor.h"

namespace {

constexpr std::uint8_t kClass386 = 3;
constexpr std::uint8_t kClass486 = 4;
// The stored feature word of a Pentium M does not depend on how it reported its APIC.
void AdjustPentiumMFeatureFlags(hwinfo::CpuIdBlock& block) {
    using namespace hwinfo;
    if (RecordsApicAsSet(GetLe32<kVersionInfoOffset>(block))) {
        // Example: version 0x0695 has family 6 and model 9, so bit 9 is forced into the stored
        // feature word.
        PutLe32<kFeatureFlagsOffset>(block, GetLe32<kFeatureFlagsOffset>(block) | kApicFeatureFlag);
    }
}

}  // namespace

void CHWInfoEngine::ReadCpuIdBlock(hwinfo::CpuIdBlock& block) {
    using namespace hwinfo;
    using namespace hwinfo::device;

    std::uint8_t processorClass = kClass386;
    std::uint16_t vendorPrefix = 0;
    bool serialLeafUsed = false;

    if (EflagsBitToggles(kEflagsAlignmentCheck)) {
        processorClass = kClass486;
        if (EflagsBitToggles(kEflagsCpuIdAvailable)) {
            const CpuIdRegisters leaf0 = ExecuteCpuId(0);
            const std::uint32_t maximumLeaf = leaf0.eax;
            // Only the low 16 bits of EBX, the first two vendor-string characters, are kept.
            vendorPrefix = static_cast<std::uint16_t>(leaf0.ebx);
            if (maximumLeaf >= 1) {
                const CpuIdRegisters leaf1 = ExecuteCpuId(1);
                PutLe32<kVersionInfoOffset>(block, leaf1.eax);
                PutLe32<kFeatureFlagsOffset>(block, leaf1.edx);
                // The class becomes the base family field, for example 6 for version 0x0695.
                processorClass = static_cast<std::uint8_t>((leaf1.eax >> 8) & 0x0F);
                // Leaf 3 is used whenever the highest leaf reaches it; leaf 2 is read only when 2
                // is the highest leaf.
                if (maximumLeaf >= 3) {
                    const CpuIdRegisters leaf3 = ExecuteCpuId(3);
                    PutLe32<kSerialOrDescriptorsOffset>(block, leaf3.ecx);
                    PutLe32<kSerialOrDescriptorsOffset + 4>(block, leaf3.edx);
                    serialLeafUsed = true;
                } else if (maximumLeaf == 2) {
                    const CpuIdRegisters leaf2 = ExecuteCpuId(2);
                    // Descriptors are only complete when one execution of the leaf suffices.
                    if ((leaf2.eax & 0xFF) == 1) {
                        PutLe32<kSerialOrDescriptorsOffset>(block, leaf2.eax);
                        PutLe32<kSerialOrDescriptorsOffset + 4>(block, leaf2.edx);
                    }
                }
            }
        }
    }

    // Bytes no branch reached keep the caller's contents; GetDeviceInfo passes a zeroed block.
    block[kProcessorClassOffset] = processorClass;
    PutLe16<kVendorPrefixOffset>(block, vendorPrefix);
    block[kSerialLeafUsedOffset] = serialLeafUsed ? 1 : 0;
    AdjustPentiumMFeatureFlags(block);
}
