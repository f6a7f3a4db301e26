/*
 * Tests CHWInfoEngine::ReadCpuIdBlock on simulated processors, checking both the 20 bytes it fills
 * and the CPUID leaves it asks for. The block holds a class byte, the first two vendor characters
 * and a flag set when leaf 3 was used. Four 32-bit words follow, stored little-endian: the version
 * and the features from leaf 1, then two words from leaf 2 or leaf 3.
 */
#include <gtest/gtest.h>

#include "hwinfo/HWInfoEngine.h"
#include "tests/sim/SimMachine.h"

namespace {

using sim::Processor;
using sim::VersionFor;

// Builds the bytes a case expects; an empty vendor prefix leaves bytes 1 and 2 zero.
struct ExpectedBlock {
    std::uint8_t processorClass;
    std::string vendorPrefix;  // two characters, or empty for zeros
    std::uint8_t serialLeafUsed;
    std::uint32_t version, features, first, second;

    hwinfo::CpuIdBlock Bytes() const {
        hwinfo::CpuIdBlock block{};
        block[0] = processorClass;
        for (std::size_t i = 0; i < vendorPrefix.size(); ++i) block[1 + i] = vendorPrefix[i];
        block[3] = serialLeafUsed;
        const std::uint32_t words[] = {version, features, first, second};
        // Byte b of word w goes to offset 4 + 4w + b, so 0x0183FBFF is stored as FF FB 83 01.
        for (std::size_t w = 0; w < 4; ++w)
            for (std::size_t b = 0; b < 4; ++b) block[4 + 4 * w + b] = words[w] >> (8 * b);
        return block;
    }
};

struct ProcessorCase {
    const char* name;
    Processor processor;
    ExpectedBlock expected;
};

constexpr std::uint32_t kApic = 1u << 9;

// An Intel processor whose leaf 1 returns the version as its first value and the features as its
// fourth.
Processor Intel(std::uint32_t maximumLeaf, std::uint32_t version, std::uint32_t features) {
    return Processor::WithCpuId("GenuineIntel", maximumLeaf).Leaf(1, {version, 0, 0, features});
}

// Processors without CPUID get class 3 or 4 and no vendor, and a maximum leaf of 0 gives class 4
// with the vendor only. Otherwise the four-bit family field of the leaf 1 version becomes the
// class. Leaf 2's words are kept when its low byte is 01 and replaced by zeros when it is 02. From
// a maximum leaf of 3 on, leaf 3's third and fourth values are stored and the flag is 1, even when
// those values are zero.
std::vector<ProcessorCase> Cases() {
    // Family 6 with a model field of 9 gains the APIC bit even when the extended model is nonzero,
    // as 0x00030699 shows, while family 6 model 8 and family 15 model 9 stay as read.
    return {
        {"alignment check bit fixed", Processor::Class386(), {3, "", 0, 0, 0, 0, 0}},
        {"id bit fixed", Processor::Class486WithoutCpuId(), {4, "", 0, 0, 0, 0, 0}},
        {"maximum leaf 0",
         Processor::WithCpuId("GenuineIntel", 0).Leaf(1, {VersionFor(5, 2), 0, 0, 0xBF}),
         {4, "Ge", 0, 0, 0, 0, 0}},
        {"maximum leaf 1",
         Intel(1, VersionFor(5, 2), 0x008001BF).Leaf(3, {0, 0, 0x11, 0x22}),
         {5, "Ge", 0, VersionFor(5, 2), 0x008001BF, 0, 0}},
        {"maximum leaf 2, one execution of leaf 2",
         Intel(2, VersionFor(6, 5), 0x0183FBFF).Leaf(2, {0x03020101, 0, 0, 0x0C040843}),
         {6, "Ge", 0, VersionFor(6, 5), 0x0183FBFF, 0x03020101, 0x0C040843}},
        {"maximum leaf 2, leaf 2 needs two executions",
         Intel(2, VersionFor(6, 5), 0x0183FBFF).Leaf(2, {0x03020102, 0, 0, 0x0C040843}),
         {6, "Ge", 0, VersionFor(6, 5), 0x0183FBFF, 0, 0}},
        {"leaf 3 with a serial",
         Intel(3, VersionFor(6, 7), 0x0383FBFF)
             .Leaf(2, {0x03020101, 0, 0, 0x0C040843})
             .Leaf(3, {0, 0, 0x89ABCDEF, 0x01234567}),
         {6, "Ge", 1, VersionFor(6, 7), 0x0383FBFF, 0x89ABCDEF, 0x01234567}},
        {"leaf 3 answering zeros", Intel(0x0D, VersionFor(6, 10), 0xBFEBFBFF),
         {6, "Ge", 1, VersionFor(6, 10), 0xBFEBFBFF, 0, 0}},
        {"extended family is ignored",
         Processor::WithCpuId("AuthenticAMD", 0x10).Leaf(1, {0x00800F11, 0, 0, 0x178BFBFF}),
         {15, "Au", 1, 0x00800F11, 0x178BFBFF, 0, 0}},
        {"family 6 model 9 gains the APIC flag", Intel(2, VersionFor(6, 9), 0xAFE9F9BF & ~kApic),
         {6, "Ge", 0, VersionFor(6, 9), 0xAFE9F9BF | kApic, 0, 0}},
        {"family 6 model 9 keeps a set APIC flag", Intel(2, VersionFor(6, 9), 0xAFE9FBBF),
         {6, "Ge", 0, VersionFor(6, 9), 0xAFE9FBBF, 0, 0}},
        {"family 6 extended model with model field 9", Intel(1, 0x00030699, 0),
         {6, "Ge", 0, 0x00030699, kApic, 0, 0}},
        {"family 6 model 8 is left alone", Intel(1, VersionFor(6, 8), 0), {6, "Ge", 0, VersionFor(6, 8), 0, 0, 0}},
        {"family 15 model 9 is left alone", Intel(1, VersionFor(15, 9), 0),
         {15, "Ge", 0, VersionFor(15, 9), 0, 0, 0}},
    };
}

TEST(ReadCpuIdBlock, FillsTheBlockForEachKindOfProcessor) {
    for (const ProcessorCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        sim::Machine machine;
        machine.processor = c.processor;
        hwinfo::CpuIdBlock block{};
        CHWInfoEngine::ReadCpuIdBlock(block);
        EXPECT_EQ(block, c.expected.Bytes());
    }
}

// A processor without CPUID is asked nothing. Otherwise leaf 0 comes first and leaf 1 follows when
// the maximum allows it; leaf 2 is asked at a maximum of 2, while a maximum of 20 skips leaf 2 and
// asks leaf 3.
TEST(ReadCpuIdBlock, AsksOnlyTheLeavesTheMaximumLeafAllows) {
    const struct {
        Processor processor;
        std::vector<std::uint32_t> leaves;
    } cases[] = {
        {Processor::Class386(), {}},
        {Processor::Class486WithoutCpuId(), {}},
        {Processor::WithCpuId("GenuineIntel", 0), {0}},
        {Processor::WithCpuId("GenuineIntel", 1), {0, 1}},
        {Processor::WithCpuId("GenuineIntel", 2), {0, 1, 2}},
        {Processor::WithCpuId("GenuineIntel", 20), {0, 1, 3}},
    };
    for (const auto& c : cases) {
        sim::Machine machine;
        machine.processor = c.processor;
        hwinfo::CpuIdBlock block{};
        CHWInfoEngine::ReadCpuIdBlock(block);
        std::vector<std::uint32_t> asked;
        // Each recorded CpuId call carries the leaf it asked for.
        for (const auto& entry : machine.Calls(sim::Call::CpuId)) asked.push_back(entry.value);
        EXPECT_EQ(asked, c.leaves);
    }
}

}  // namespace
