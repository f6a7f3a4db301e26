/*
 * Checks the engine's reader that asks SCSI port devices for drive identify data, using a
 * simulated machine. Each test adds ports to a sim::Machine, runs ReadIdentifyByScsiMiniport on a
 * fresh CHWInfoEngine, then inspects the recorded open and control calls and the DiskId block. The
 * first test pins the request bytes and open parameters. The second walks ports and drives until
 * one sector is accepted, and checks what is stored and that every handle is closed.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hwinfo/HWInfoEngine.h"
#include "tests/sim/SimDisks.h"

namespace {

using sim::Bytes;
using sim::Call;
using sim::IdentifySector;
using sim::SimScsiPort;

TEST(ScsiMiniportReader, SendsTheIdentifyRequestToBothDrivesOfEachPort) {
    sim::Machine machine;
    sim::AddScsiPort(machine, 0, SimScsiPort{});
    CHWInfoEngine engine;
    // An empty port gives no accepted sector, so the reader returns 0 after sending one request to
    // each of port 0's two drives.
    EXPECT_EQ(engine.ReadIdentifyByScsiMiniport(), 0);

    const auto requests = machine.Calls(Call::Control);
    ASSERT_EQ(requests.size(), 2u);
    for (std::uint8_t drive = 0; drive < 2; ++drive) {
        // A 28-byte header is followed by 32 bytes of command block, and only the drive number
        // byte differs between the two requests; Length 529 is 0x211, stored little-endian as
        // 0x11, 0x02.
        const Bytes expected = {
            28,    0,    0,    0,                         // HeaderLength
            'S',   'C',  'S',  'I', 'D', 'I', 'S',  'K',  // Signature
            0x10,  0x27, 0,    0,                         // Timeout 10000
            0x01,  0x05, 0x1B, 0,                         // ControlCode
            0,     0,    0,    0,                         // ReturnCode
            0x11,  0x02, 0,    0,                         // Length 529
            0,     0,    0,    0,                         // cBufferSize
            0,     0,    0,    0,   0,   0,   0xEC, 0,    // registers, command
            drive, 0,    0,    0,                         // bDriveNumber, bReserved
            0,     0,    0,    0,   0,   0,   0,    0,   0, 0, 0, 0, 0, 0, 0, 0,  // dwReserved
        };
        EXPECT_EQ(requests[drive].value, 0x4D008u);
        EXPECT_EQ(requests[drive].input, expected);
        // The output length is the 28-byte header plus the 529 bytes named by Length: 28 + 529 =
        // 557.
        EXPECT_EQ(requests[drive].outputLength, 557u);
    }

    const auto opens = machine.Calls(Call::Open);
    // All sixteen port paths are opened even though only port 0 exists, because no drive was
    // accepted.
    ASSERT_EQ(opens.size(), 16u);
    EXPECT_EQ(opens[0].path, "\\\\.\\Scsi0:");
    EXPECT_EQ(opens[15].path, "\\\\.\\Scsi15:");
    for (const auto& open : opens) {
        EXPECT_EQ(open.open.access, 0xC0000000u);
        EXPECT_EQ(open.open.shareMode, 3u);
        EXPECT_EQ(open.open.disposition, 3u);
        EXPECT_EQ(open.open.flags, 0u);
    }
}

SimScsiPort Port(std::optional<IdentifySector> drive0, std::optional<IdentifySector> drive1) {
    return SimScsiPort{{std::move(drive0), std::move(drive1)}};
}

TEST(ScsiMiniportReader, StopsAtTheFirstAcceptedDrive) {
    const IdentifySector good{0x0040, "PORTDISK", 16, 63, "SIMULATED DISK"};
    const IdentifySector other{0x0040, "OTHERDISK"};
    // The model's second character is identify byte 54.
    const IdentifySector noModelByte{0x0040, "NOMODEL", 16, 63, "S"};
    // A first word of 0x0080 gets a drive rejected, so the reader moves on to the next drive.
    const IdentifySector removable{0x0080, "REMOVABLE"};

    const struct {
        const char* name;
        std::map<int, SimScsiPort> ports;
        int result;
        std::string serial;
        std::vector<std::string> opened;  // the ports' paths, in order, up to the last one
    } cases[] = {
        {"port 0 drive 1 ends the reader",
         {{0, Port(removable, good)}, {1, Port(other, {})}},
         1,
         "PORTDISK",
         {"\\\\.\\Scsi0:"}},
        {"identify byte 54 zero: not judged",
         {{0, Port(noModelByte, {})}, {2, Port({}, good)}},
         1,
         "PORTDISK",
         {"\\\\.\\Scsi0:", "\\\\.\\Scsi1:", "\\\\.\\Scsi2:"}},
        {"nothing accepted", {{3, Port(removable, noModelByte)}}, 0, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Machine machine;
        for (const auto& [port, scsiPort] : c.ports) sim::AddScsiPort(machine, port, scsiPort);
        CHWInfoEngine engine;
        EXPECT_EQ(engine.ReadIdentifyByScsiMiniport(), c.result);
        // DiskId is read as a NUL-terminated string, so only the serial up to its first zero byte
        // is compared; the all-zero block reads as "".
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine.DiskId().data())), c.serial);
        const auto opens = machine.Calls(Call::Open);
        // On success the reader stops after the accepting port, so the open log ends with that
        // port's path; the absent port 1 is still tried and logged.
        if (c.result == 1) {
            ASSERT_EQ(opens.size(), c.opened.size());
            for (std::size_t i = 0; i < opens.size(); ++i) EXPECT_EQ(opens[i].path, c.opened[i]);
        } else {
            // With nothing accepted, all sixteen ports are tried and the block stays all zero.
            EXPECT_EQ(opens.size(), 16u);
            EXPECT_EQ(engine.DiskId(), hwinfo::DiskIdBlock{});
        }
        // Every opened handle must be closed, including on the early return after an accepted
        // drive.
        EXPECT_EQ(machine.OpenHandles(), 0);
    }
}

}  // namespace
