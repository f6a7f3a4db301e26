/*
 * Checks the engine's SMART reader, which opens all sixteen physical drives, sends each a version
 * request and then an identify receive, and writes every accepted sector into the DiskId block.
 * Tests run ReadIdentifyBySmart against simulated AtaDisk drives and count the recorded control
 * requests by code.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "hwinfo/HWInfoEngine.h"
#include "tests/sim/SimDisks.h"

namespace {

using sim::AtaDisk;
using sim::Bytes;
using sim::Call;
using sim::IdentifySector;
using sim::SimDisk;

TEST(SmartReader, SendsOnlyTheCommandRegisterWhateverTheDrive) {
    sim::Machine machine;
    sim::AddPhysicalDrive(machine, 5, AtaDisk());
    CHWInfoEngine engine;
    // Only drive 5 answers, yet all sixteen drives are opened below, because the reader does not
    // stop at an acceptance.
    EXPECT_EQ(engine.ReadIdentifyBySmart(), 1);

    const auto requests = machine.Calls(Call::Control);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].value, 0x74080u);
    EXPECT_TRUE(requests[0].input.empty());
    EXPECT_EQ(requests[0].outputLength, 24u);
    // The 33-byte input is zero except byte 10, whichever drive is asked.
    Bytes expected(33, 0);
    expected[10] = 0xEC;
    EXPECT_EQ(requests[1].value, 0x7C088u);
    EXPECT_EQ(requests[1].input, expected);
    EXPECT_EQ(requests[1].outputLength, 545u);

    const auto opens = machine.Calls(Call::Open);
    ASSERT_EQ(opens.size(), 16u);
    for (const auto& open : opens) {
        EXPECT_EQ(open.open.access, 0xC0000000u);
        // Share mode is 7 here, where the other readers open with 3.
        EXPECT_EQ(open.open.shareMode, 7u);
        EXPECT_EQ(open.open.disposition, 3u);
        EXPECT_EQ(open.open.flags, 0u);
    }
}

TEST(SmartReader, AsksEveryDriveAndTheLastAcceptanceWins) {
    SimDisk versionFails = AtaDisk({0x0040, "VERSIONFAILS"});
    versionFails.versionFails = true;
    SimDisk receiveFails = AtaDisk({0x0040, "RECEIVEFAILS"});
    receiveFails.receiveFails = true;
    const SimDisk first = AtaDisk({0x0040, "FIRST-DISK-SERIAL", 16, 63});
    const SimDisk removable = AtaDisk({0x0080, "REMOVABLE"});
    const SimDisk last = AtaDisk({0x0040, "LAST", 15, 0x3F});

    // Each acceptance writes its serial with one NUL and leaves the following bytes alone, so
    // "LAST" over "FIRST-DISK-SERIAL" keeps "-DISK-SERIAL". The last six bytes are rewritten as
    // big-endian pairs, where 15 becomes 00 0F.
    const struct {
        const char* name;
        std::map<int, SimDisk> drives;
        int result;
        std::string block;
        std::size_t receiveRequests;
    } cases[] = {
        {"drives 0 and 2 accepted, 1 rejected",
         {{0, first}, {1, removable}, {2, last}},
         1,
         std::string("LAST\0-DISK-SERIAL\0\0\0\x00\x0F\x00\x0F\x00\x3F", 26),
         3},
        {"later failures keep the acceptance",
         {{0, first}, {7, versionFails}, {15, receiveFails}},
         1,
         std::string("FIRST-DISK-SERIAL\0\0\0\x00\x10\x00\x10\x00\x3F", 26),
         2},
        {"nothing accepted", {{0, removable}, {1, versionFails}}, 0, std::string(26, '\0'), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Machine machine;
        for (const auto& [n, disk] : c.drives) sim::AddPhysicalDrive(machine, n, disk);
        CHWInfoEngine engine;
        EXPECT_EQ(engine.ReadIdentifyBySmart(), c.result);
        EXPECT_EQ(std::string(engine.DiskId().begin(), engine.DiskId().end()), c.block);
        // A failed version request sends no receive, while a failed receive is still counted; so
        // the second case counts drives 0 and 15, and the third only the removable drive.
        std::size_t receives = 0;
        for (const auto& request : machine.Calls(Call::Control))
            receives += request.value == 0x7C088u;
        EXPECT_EQ(receives, c.receiveRequests);
        EXPECT_EQ(machine.Calls(Call::Open).size(), 16u);
        EXPECT_EQ(machine.OpenHandles(), 0);
    }
}

}  // namespace
