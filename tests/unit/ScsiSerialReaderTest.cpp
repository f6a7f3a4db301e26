/*
 * Checks the engine's reader that sends a serial-page inquiry to each of PhysicalDrive0 through 7
 * and stores the first non-empty serial, together with the parser SerialFromInquiryAnswer. Tests
 * give a sim::Machine disks with chosen pages, call ReadSerialByScsiInquiry on a fresh engine, and
 * compare the request bytes, open parameters, return value and the whole 26-byte DiskId block.
 */
#include "hwinfo/ScsiSerialReader.h"

#include <gtest/gtest.h>

#include <map>

#include "hwinfo/HWInfoEngine.h"
#include "tests/sim/SimDisks.h"

namespace {

using sim::Bytes;
using sim::Call;
using sim::SerialPage;
using sim::SimDisk;

// Makes a disk of the SCSI bus type whose inquiry answer carries the given page.
SimDisk WithPage(Bytes page) { return SimDisk{sim::kBusTypeScsi, false, std::move(page)}; }

TEST(ScsiSerialReader, SendsTheSerialPageInquiry) {
    sim::Machine machine;
    sim::AddPhysicalDrive(machine, 0, WithPage(SerialPage("")));
    CHWInfoEngine engine;
    // An empty serial is not stored, so the reader returns 0 after asking every drive.
    EXPECT_EQ(engine.ReadSerialByScsiInquiry(), 0);

    // The 44-byte header places the sense area at 44 and the data area at 76 with 192 data bytes,
    // so the output is 76 + 192 = 268 bytes long.
    const Bytes expectedHeader = {
        44, 0,  0,  0,  0, 0, 6, 24, 1, 0, 0, 0,     // Length .. DataIn, alignment
        192, 0, 0, 0,                                // DataTransferLength
        2, 0, 0, 0,                                  // TimeOutValue
        76, 0, 0, 0,                                 // DataBufferOffset
        44, 0, 0, 0,                                 // SenseInfoOffset
        0x12, 0x01, 0x80, 0x00, 0xC0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // Cdb
    };
    const auto requests = machine.Calls(Call::Control);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].value, 0x4D004u);
    EXPECT_EQ(requests[0].input, expectedHeader);
    EXPECT_EQ(requests[0].outputLength, 268u);

    const auto opens = machine.Calls(Call::Open);
    ASSERT_EQ(opens.size(), 8u);
    // Eight drives, 0 through 7, are opened even though only drive 0 exists.
    EXPECT_EQ(opens.back().path, "\\\\.\\PhysicalDrive7");
    for (const auto& open : opens) {
        EXPECT_EQ(open.open.access, 0xC0000000u);
        EXPECT_EQ(open.open.shareMode, 3u);
        EXPECT_EQ(open.open.disposition, 3u);
        EXPECT_EQ(open.open.flags, 0u);
    }
    EXPECT_EQ(machine.OpenHandles(), 0);
}

TEST(ScsiSerialReader, StoresTheFirstNonEmptySerial) {
    // A default SimDisk makes the request fail, and the reader passes over it to the next drive.
    const SimDisk noPassThrough{};
    // Drive numbers stop at 7, so drive 8 is never asked, and a serial that starts with NUL counts
    // as empty. The serial is stored with one terminating NUL in the 26-byte block, so at most 25
    // characters fit, spilling past the first 20 bytes into the geometry bytes.
    const struct {
        const char* name;
        std::map<int, SimDisk> drives;
        int result;
        std::string block;  // the 26 bytes afterwards
    } cases[] = {
        {"spaces kept, drive 0 missing", {{1, WithPage(SerialPage("  SN 123  "))}}, 1,
         std::string("  SN 123  ") + std::string(16, '\0')},
        {"page length 0 passed over", {{0, WithPage(SerialPage(""))}, {1, WithPage(SerialPage("B1"))}}, 1,
         "B1" + std::string(24, '\0')},
        {"failed request passed over", {{0, noPassThrough}, {1, WithPage(SerialPage("C2"))}}, 1,
         "C2" + std::string(24, '\0')},
        {"cut at a NUL", {{0, WithPage(SerialPage(std::string("AB\0CD", 5)))}}, 1,
         "AB" + std::string(24, '\0')},
        {"leading NUL passed over", {{0, WithPage(SerialPage(std::string("\0CD", 3)))}}, 0,
         std::string(26, '\0')},
        {"drive 8 never asked", {{8, WithPage(SerialPage("D3"))}}, 0, std::string(26, '\0')},
        {"25 characters run into the geometry bytes",
         {{0, WithPage(SerialPage("ABCDEFGHIJKLMNOPQRSTUVWXY"))}}, 1,
         std::string("ABCDEFGHIJKLMNOPQRSTUVWXY\0", 26)},
        {"longer serials are cut at 25", {{0, WithPage(SerialPage(std::string(40, 'Z')))}}, 1,
         std::string(25, 'Z') + '\0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Machine machine;
        for (const auto& [n, disk] : c.drives) sim::AddPhysicalDrive(machine, n, disk);
        CHWInfoEngine engine;
        EXPECT_EQ(engine.ReadSerialByScsiInquiry(), c.result);
        EXPECT_EQ(std::string(engine.DiskId().begin(), engine.DiskId().end()), c.block);
        EXPECT_EQ(machine.OpenHandles(), 0);
    }
}

// Byte 79 is byte 3 of the data area, the page length. A length of 255 would reach past the
// 192-byte data area, so the parser stops at its end: 192 - 4 header bytes = 188 characters, and
// none of the spare 'B' bytes are read.
TEST(ScsiSerialReader, HostilePageLengthStaysInsideTheDataArea) {
    hwinfo::PassThroughBlock block{};
    std::fill(block.begin() + 76, block.begin() + 268, 'A');
    std::fill(block.begin() + 268, block.end(), 'B');  // spare bytes behind the data area
    block[79] = 255;
    EXPECT_EQ(hwinfo::SerialFromInquiryAnswer(block), std::string(188, 'A'));

    // The same answer from a device: the stored text is cut to fit the block.
    sim::Machine machine;
    // A device that answers 400 bytes of 'A' with the same length byte is accepted, but only 25
    // characters and a NUL fit the block.
    machine.AddDevice(hwinfo::device::PhysicalDrivePath(0),
                      [](const sim::OpenParameters&, const sim::ControlRequest&) {
                          Bytes answer(400, 'A');
                          answer[79] = 255;
                          return sim::Succeed(answer);
                      });
    CHWInfoEngine engine;
    EXPECT_EQ(engine.ReadSerialByScsiInquiry(), 1);
    EXPECT_EQ(std::string(engine.DiskId().begin(), engine.DiskId().end()),
              std::string(25, 'A') + '\0');
}

}  // namespace
