/*
 * Runs CHWInfoEngine::GetDeviceInfo against a simulated machine and checks the record it writes:
 * bytes 0 to 19 hold the processor block and bytes 20 to 45 hold the disk part. The sim::Machine
 * declared in each test is never handed to the engine, yet its settings decide what the engine and
 * the static IsWindowsNT see. The cases cover the roads taken without an ATA disk, the roads that
 * fail, buffers that are too small or null, and the platform check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hwinfo/HWInfoEngine.h"
#include "tests/sim/SimDisks.h"

namespace {

using sim::Call;
using sim::SerialPage;
using sim::SimDisk;

// Fill value for the record: any byte that still holds it after the call was not written.
constexpr std::uint8_t kUntouched = 0xEE;

struct Collected {
    int result;
    std::vector<std::uint8_t> record;  // 46 bytes and 8 guard bytes
};

Collected Collect() {
    // The engine is told 54 bytes are available, so the guard bytes show that it writes no more
    // than 46 even when it is allowed to.
    Collected collected{0, std::vector<std::uint8_t>(54, kUntouched)};
    CHWInfoEngine engine;
    collected.result = engine.GetDeviceInfo(collected.record.data(), 54);
    return collected;
}

// The 26 bytes from offset 20 up to, but not including, offset 46.
std::string DiskPart(const Collected& collected) {
    return std::string(collected.record.begin() + 20, collected.record.begin() + 46);
}

const std::string kPlaceholder = std::string("SCSI") + std::string(22, '\0');

TEST(GetDeviceInfo, NoAtaDiskOnNtStoresTheScsiSerial) {
    sim::Machine machine;
    machine.processor = sim::Processor::WithCpuId("GenuineIntel", 1).Leaf(1, {0x0673, 0, 0, 0x0183F9FF});
    sim::AddPhysicalDrive(machine, 0, SimDisk{sim::kBusTypeSata, false, SerialPage("SATA-0001")});

    const Collected collected = Collect();
    EXPECT_EQ(collected.result, 1);
    // Class 6 comes from the version's family field, followed by the vendor characters 'G' and 'e'
    // and a serial-leaf flag of 0 because the maximum leaf is 1. Then come the version 0x0673 and
    // the features, both little-endian, and eight zero bytes for the words that only leaves 2 and
    // 3 supply.
    const std::vector<std::uint8_t> processor = {6, 'G', 'e', 0, 0x73, 0x06, 0, 0, 0xFF, 0xF9, 0x83, 0x01,
                                                 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(collected.record.begin(), collected.record.begin() + 20), processor);
    // Nine serial characters plus 17 NULs fill the 26-byte disk part.
    EXPECT_EQ(DiskPart(collected), "SATA-0001" + std::string(17, '\0'));
    EXPECT_EQ(collected.record[46], kUntouched);
}

TEST(GetDeviceInfo, NoAtaDiskOnNtWithoutSerialStoresThePlaceholder) {
    sim::Machine machine;
    // With no serial page the SCSI reader leaves no text, so the placeholder is written and the
    // call still returns 1.
    sim::AddPhysicalDrive(machine, 0, SimDisk{sim::kBusTypeScsi});  // as under Wine

    const Collected collected = Collect();
    EXPECT_EQ(collected.result, 1);
    EXPECT_EQ(DiskPart(collected), kPlaceholder);
}

TEST(GetDeviceInfo, NoAtaDiskUnderWindows9xCallsNoReader) {
    sim::Machine machine;
    machine.platformId = 1;
    machine.aspi.libraryPresent = true;
    // Platform 1 is not NT: even with an ASPI adapter and a disk that has a serial, no device is
    // opened and the placeholder is stored.
    machine.aspi.adapters = {{1, {{1, 0x80}}}};
    sim::AddPhysicalDrive(machine, 0, SimDisk{sim::kBusTypeScsi, false, SerialPage("NEVER")});

    const Collected collected = Collect();
    EXPECT_EQ(collected.result, 1);
    EXPECT_EQ(DiskPart(collected), kPlaceholder);
    EXPECT_TRUE(machine.Calls(Call::Open).empty());
}

TEST(GetDeviceInfo, FailureLeavesTheRecordUntouchedButReadsTheProcessor) {
    const struct {
        const char* name;
        std::uint32_t platformId;
    } cases[] = {{"ATA disk, NT", 2}, {"ATA disk, 9x without ASPI", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Machine machine;
        machine.platformId = c.platformId;
        sim::AddPhysicalDrive(machine, 0, SimDisk{sim::kBusTypeAta});

        const Collected collected = Collect();
        EXPECT_EQ(collected.result, 0);
        // On failure not even the processor bytes reach the record, although CPUID ran, and no
        // handle is left open.
        EXPECT_EQ(collected.record, std::vector<std::uint8_t>(54, kUntouched));
        EXPECT_FALSE(machine.Calls(Call::CpuId).empty());
        EXPECT_EQ(machine.OpenHandles(), 0);
    }
}

TEST(GetDeviceInfo, RefusesARecordBufferThatIsTooSmall) {
    sim::Machine machine;
    std::vector<std::uint8_t> record(45, kUntouched);
    CHWInfoEngine engine;
    // 45 is one byte short of the record, and a null buffer is refused even when the size given is
    // enough.
    EXPECT_EQ(engine.GetDeviceInfo(record.data(), 45), 0);
    EXPECT_EQ(engine.GetDeviceInfo(nullptr, 46), 0);
    EXPECT_EQ(record, std::vector<std::uint8_t>(45, kUntouched));
}

TEST(IsWindowsNT, OnlyTheNtPlatformIdCounts) {
    const std::pair<std::uint32_t, int> cases[] = {{2, 1}, {1, 0}, {0, 0}, {3, 0}};
    for (const auto& [platformId, expected] : cases) {
        sim::Machine machine;
        machine.platformId = platformId;
        EXPECT_EQ(CHWInfoEngine::IsWindowsNT(), expected) << platformId;
    }
}

}  // namespace
