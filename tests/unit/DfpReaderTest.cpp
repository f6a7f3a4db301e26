/*
 * Checks the engine's DFP reader against simulated physical drives. Each drive is opened by path
 * and sent a first control request; when its device map allows, it also gets a 32-byte receive
 * request whose registers depend on the drive number and the map. The sim::Machine journal records
 * every open and control request, so the tests read exact request bytes, count opens and receives,
 * and check that all handles are closed. The reader stops at the first drive whose identify data
 * the engine accepts.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hwinfo/HWInfoEngine.h"
#include "tests/sim/SimDisks.h"

namespace {

using sim::AtaDisk;
using sim::Bytes;
using sim::Call;
using sim::IdentifySector;
using sim::SimDisk;

std::string Serial(const CHWInfoEngine& engine) {
    // Reads the disk ID block up to its first zero byte, so a zeroed block gives an empty string.
    return std::string(reinterpret_cast<const char*>(engine.DiskId().data()));
}

std::vector<std::string> OpenedPaths(const sim::Machine& machine) {
    std::vector<std::string> paths;
    for (const auto& open : machine.Calls(Call::Open)) paths.push_back(open.path);
    return paths;
}

// Builds an ATA disk in which only the device map, the packet flag and the identify sector vary.
SimDisk Drive(std::uint8_t ideDeviceMap, bool packetDevice = false, IdentifySector sector = {}) {
    SimDisk disk = AtaDisk(sector);
    disk.ideDeviceMap = ideDeviceMap;
    disk.packetDevice = packetDevice;
    return disk;
}

TEST(DfpReader, RegistersAndCommandFollowDriveNumberAndDeviceMap) {
    // Even drives expect 0xA0 in byte 9 and odd drives 0xB0. Byte 10 is 0xA1 only in the
    // packet-device cases, whose map bits are 0x20 for drive 1 and 0x80 for drive 3. From drive 4
    // on, 0xEC is expected even with the map 0xFF.
    const struct {
        int drive;
        std::uint8_t ideDeviceMap;
        bool packetDevice;
        std::uint8_t driveHead, command;
    } cases[] =
        {
            {0, 0x01, false, 0xA0, 0xEC},
            {0, 0x20, false, 0xA0, 0xEC},  // the ATAPI flag of position 1 only
            {1, 0x20, true, 0xB0, 0xA1},
            {2, 0x04, false, 0xA0, 0xEC},
            {3, 0x08, false, 0xB0, 0xEC},
            {3, 0x80, true, 0xB0, 0xA1},
            {4, 0xFF, false, 0xA0, 0xEC},  // the map's bits are shifted out from drive 4 on
            {15, 0xFF, false, 0xB0, 0xEC},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "drive " << c.drive << " map " << int(c.ideDeviceMap));
        sim::Machine machine;
        sim::AddPhysicalDrive(machine, c.drive, Drive(c.ideDeviceMap, c.packetDevice));
        CHWInfoEngine engine;
        EXPECT_EQ(engine.ReadIdentifyByDfp(), 1);

        const auto requests = machine.Calls(Call::Control);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].value, 0x74080u);
        EXPECT_TRUE(requests[0].input.empty());
        EXPECT_EQ(requests[0].outputLength, 24u);

        // Bytes 0 to 3 hold the buffer size little-endian: 512 = 0x0200, so only byte 1 is
        // non-zero. Bytes 5 and 6 are 1, byte 12 is the drive number, and every other byte of the
        // 32 is zero.
        Bytes expected(32, 0);
        expected[1] = 0x02;  // cBufferSize 512
        expected[5] = 1;
        expected[6] = 1;
        expected[9] = c.driveHead;
        expected[10] = c.command;
        expected[12] = static_cast<std::uint8_t>(c.drive);
        EXPECT_EQ(requests[1].value, 0x7C088u);
        EXPECT_EQ(requests[1].input, expected);
        EXPECT_EQ(requests[1].outputLength, 528u);
    }
}

TEST(DfpReader, OpensEveryPhysicalDriveForReadAndWrite) {
    sim::Machine machine;
    CHWInfoEngine engine;
    // With no drives at all, each of the 16 paths is still tried and the reader returns 0.
    EXPECT_EQ(engine.ReadIdentifyByDfp(), 0);
    const auto opens = machine.Calls(Call::Open);
    ASSERT_EQ(opens.size(), 16u);
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(opens[n].path, "\\\\.\\PhysicalDrive" + std::to_string(n));
        EXPECT_EQ(opens[n].open.access, 0xC0000000u);
        EXPECT_EQ(opens[n].open.shareMode, 3u);
        EXPECT_EQ(opens[n].open.disposition, 3u);
        EXPECT_EQ(opens[n].open.flags, 0u);
    }
}

TEST(DfpReader, StopsAtTheFirstAcceptedDrive) {
    SimDisk noMap = Drive(0x00);
    SimDisk versionFails = Drive(0x01);
    versionFails.versionFails = true;
    SimDisk receiveFails = Drive(0x01);
    receiveFails.receiveFails = true;
    const SimDisk removable = Drive(0x01, false, {0x0080, "REMOVABLE"});
    const SimDisk one = Drive(0x01, false, {0x0040, "ONE"});
    const SimDisk two = Drive(0x01, false, {0x0040, "TWO"});

    // opens counts the paths tried up to the accepted drive, so a drive accepted at 3 means four
    // opens even though 1 and 2 are absent. receiveRequests counts only receive requests, which a
    // drive with an empty map or a failed first request never gets.
    const struct {
        const char* name;
        std::map<int, SimDisk> drives;
        int result;
        std::string serial;
        std::size_t opens;
        std::size_t receiveRequests;
    } cases[] = {
        {"drive 0 accepted, drive 1 never opened", {{0, one}, {1, two}}, 1, "ONE", 1, 1},
        {"empty device map: no receive request", {{0, noMap}, {1, two}}, 1, "TWO", 2, 1},
        {"failed version request: no receive request",
         {{0, versionFails}, {1, two}},
         1,
         "TWO",
         2,
         1},
        {"failed receive request passed over", {{0, receiveFails}, {3, two}}, 1, "TWO", 4, 2},
        {"rejected drive passed over", {{0, removable}, {1, one}}, 1, "ONE", 2, 2},
        {"nothing accepted", {{0, removable}, {1, noMap}}, 0, "", 16, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Machine machine;
        for (const auto& [n, disk] : c.drives) sim::AddPhysicalDrive(machine, n, disk);
        CHWInfoEngine engine;
        EXPECT_EQ(engine.ReadIdentifyByDfp(), c.result);
        EXPECT_EQ(Serial(engine), c.serial);
        if (c.result == 0) {
            // A reader that accepts nothing must leave the whole block zeroed, not just the
            // serial.
            EXPECT_EQ(engine.DiskId(), hwinfo::DiskIdBlock{});
        }
        EXPECT_EQ(OpenedPaths(machine).size(), c.opens);
        std::size_t receives = 0;
        for (const auto& request : machine.Calls(Call::Control))
            receives += request.value == 0x7C088u;
        EXPECT_EQ(receives, c.receiveRequests);
        // Every opened handle is closed, whether the drive was accepted, rejected or failed.
        EXPECT_EQ(machine.OpenHandles(), 0);
    }
}

}  // namespace
