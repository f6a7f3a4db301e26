/*
 * Tests CHWInfoEngine::HasAtaDisk on a simulated machine along two paths. By default it opens
 * physical drives 0 to 15 and sends each one a single storage query. With platformId 1 it asks an
 * ASPI layer and opens no drives. The drive path answers 1 once an ATA or ATAPI bus is found. The
 * ASPI path answers 0 only when a first BIOS disk is reported, and 1 otherwise. Each case checks
 * the handles left open.
 */
#include <gtest/gtest.h>

#include <map>

#include "hwinfo/HWInfoEngine.h"
#include "tests/sim/SimDisks.h"

namespace {

using sim::AspiAdapter;
using sim::AspiTarget;
using sim::Bytes;
using sim::Call;
using sim::SimDisk;

// Uses the engine's own path helper, so the tests follow whatever form it builds.
std::string Drive(int n) { return hwinfo::device::PhysicalDrivePath(n); }

// Drive 0 is SCSI, so all sixteen numbers are tried, but only the existing drive gets a control
// request.
TEST(StorageBusProbe, SendsTheStandardDeviceQueryOnAQueryOnlyHandle) {
    sim::Machine machine;
    sim::AddPhysicalDrive(machine, 0, SimDisk{sim::kBusTypeScsi});
    CHWInfoEngine engine;
    EXPECT_EQ(engine.HasAtaDisk(), 0);

    const auto opens = machine.Calls(Call::Open);
    ASSERT_EQ(opens.size(), 16u);
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(opens[n].path, Drive(n));
        EXPECT_EQ(opens[n].open.access, 0u);
        EXPECT_EQ(opens[n].open.shareMode, 3u);
        EXPECT_EQ(opens[n].open.disposition, 3u);
        EXPECT_EQ(opens[n].open.flags, 0u);
    }
    const auto requests = machine.Calls(Call::Control);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].value, 0x2D1400u);
    EXPECT_EQ(requests[0].input, Bytes(12, 0));
    EXPECT_EQ(requests[0].outputLength, 37u);
    // Every opened handle, including the one for drive 0, has been closed.
    EXPECT_EQ(machine.OpenHandles(), 0);
}

// SCSI and SATA do not count, and the search stops at the first ATA-type bus. ATA at drive 3 means
// four opens (0 to 3). A drive whose query fails is passed over, and drive 16 is past the range.
TEST(StorageBusProbe, AnswersByTheFirstAtaBus) {
    const struct {
        const char* name;
        std::map<int, SimDisk> drives;
        int result;
        std::size_t opened;  // drive numbers tried
    } cases[] = {
        {"no drives", {}, 0, 16},
        {"SCSI", {{0, {sim::kBusTypeScsi}}}, 0, 16},
        {"SATA", {{0, {sim::kBusTypeSata}}}, 0, 16},
        {"ATAPI", {{0, {sim::kBusTypeAtapi}}}, 1, 1},
        {"ATA behind gaps", {{1, {sim::kBusTypeScsi}}, {3, {sim::kBusTypeAta}}}, 1, 4},
        {"failed query is skipped", {{0, {sim::kBusTypeAta, true}}, {1, {sim::kBusTypeAta}}}, 1, 2},
        {"drive 16 is never probed", {{16, {sim::kBusTypeAta}}}, 0, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Machine machine;
        for (const auto& [n, disk] : c.drives) sim::AddPhysicalDrive(machine, n, disk);
        CHWInfoEngine engine;
        EXPECT_EQ(engine.HasAtaDisk(), c.result);
        EXPECT_EQ(machine.Calls(Call::Open).size(), c.opened);
        EXPECT_EQ(machine.OpenHandles(), 0);
    }
}

// A default AspiLayer has no library, while this helper marks one present with the given adapters.
sim::AspiLayer Aspi(std::vector<AspiAdapter> adapters) {
    sim::AspiLayer aspi;
    aspi.libraryPresent = true;
    aspi.adapters = std::move(adapters);
    return aspi;
}

// Each target is {status, id}, where 1 means complete and 4 does not. Every setup failure answers
// 1. An adapter whose inquiry is incomplete is skipped, so the firstDisk on the next adapter still
// gives 0.
TEST(AspiProbe, FindsTheFirstBiosDiskOrAssumesAta) {
    const AspiTarget firstDisk{1, 0x80};
    const AspiTarget secondDisk{1, 0x81};
    sim::AspiLayer missing;
    sim::AspiLayer noEntryPoints = Aspi({{1, {firstDisk}}});
    noEntryPoints.entryPointsPresent = false;
    sim::AspiLayer notReady = Aspi({{1, {firstDisk}}});
    notReady.supportStatus = 0xE8;  // what Wine's layer answers
    const struct {
        const char* name;
        sim::AspiLayer aspi;
        int result;
    } cases[] = {
        {"no library", missing, 1},
        {"entry points missing", noEntryPoints, 1},
        {"support status not complete", notReady, 1},
        {"no adapters", Aspi({}), 1},
        {"first BIOS disk", Aspi({{1, {secondDisk, firstDisk}}}), 0},
        {"second BIOS disk only", Aspi({{1, {secondDisk}}}), 1},
        {"disk info not complete", Aspi({{1, {{4, 0x80}}}}), 1},
        {"adapter inquiry not complete", Aspi({{4, {firstDisk}}, {1, {secondDisk}}}), 1},
        {"disk on the second adapter", Aspi({{4, {firstDisk}}, {1, {firstDisk}}}), 0},
        {"adapter reporting no targets", Aspi({{1, {firstDisk}, 0}}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Machine machine;
        machine.platformId = 1;
        machine.aspi = c.aspi;
        CHWInfoEngine engine;
        EXPECT_EQ(engine.HasAtaDisk(), c.result);
        // The ASPI path never opens a drive handle.
        EXPECT_TRUE(machine.Calls(Call::Open).empty());
    }
}

// Target 0 (id 0x00) does not match and target 1 (0x80) does, so the second adapter is never
// asked.
TEST(AspiProbe, SendsPackedRequestBlocksAndStopsAtTheFirstDisk) {
    sim::Machine machine;
    machine.platformId = 1;
    machine.aspi = Aspi({{1, {{1, 0x00}, {1, 0x80}, {1, 0x81}}}, {1, {{1, 0x80}}}});
    CHWInfoEngine engine;
    ASSERT_EQ(engine.HasAtaDisk(), 0);

    const auto commands = machine.Calls(Call::AspiCommand);
    ASSERT_EQ(commands.size(), 3u);  // adapter 0's inquiry and its targets 0 and 1
    Bytes inquiry(60, 0);
    EXPECT_EQ(commands[0].input, inquiry);
    Bytes diskInfo(24, 0);
    diskInfo[0] = 6;
    EXPECT_EQ(commands[1].input, diskInfo);
    // Byte 8 carries the target number, 0 for the first disk query and 1 for the second.
    diskInfo[8] = 1;
    EXPECT_EQ(commands[2].input, diskInfo);
}

}  // namespace
