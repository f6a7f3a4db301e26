// The two disk-information driver readers: "\\.\TROVISK" under NT and the enciphered
// exchange with "\\.\Morvex.vxd" under Windows 9x share the answer layout.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/VxdReader.h"
#include "tests/sim/SimDisks.h"

namespace {

using sim::Bytes;
using sim::Call;
using sim::IdentifySector;
using sim::SimDriver;
using sim::SimDriverContents;

// Describes one driver reader so that the same cases run against both: its device path, the
// request code it must send, how to install its simulated driver, and the engine member to call
// through (engine.*read)().
struct DriverReader {
    const char* name;
    const char* path;
    std::uint32_t code;
    std::function<std::shared_ptr<sim::SimDriverLog>(sim::Machine&, const SimDriver&)> add;
    int (CHWInfoEngine::*read)();
};

const DriverReader kReaders[] = {
    {"TROVISK", "\\\\.\\TROVISK", 0x80002004, sim::AddDiskInfoDriver,
     &CHWInfoEngine::ReadIdentifyByDiskInfoDriver},
    {"Morvex.vxd", "\\\\.\\Morvex.vxd", 7, sim::AddVxdDriver, &CHWInfoEngine::ReadIdentifyByVxd},
};

std::string Serial(const CHWInfoEngine& engine) {
    return std::string(reinterpret_cast<const char*>(engine.DiskId().data()));
}

TEST(DriverReaders, ScanPresentSlotsInOrderUntilOneIsAccepted) {
    // Judging by the expected serials, the sector built with 0x0080 is rejected and those built
    // with 0x0040 are accepted.
    const IdentifySector removable{0x0080, "REMOVABLE"};
    const IdentifySector one{0x0040, "SLOT-ONE"};
    const IdentifySector two{0x0040, "SLOT-TWO"};
    const IdentifySector three{0x0040, "SLOT-THREE"};

    // A slot is scanned only when both its drive flag and its controller's flag are set. Slot 1's
    // sector, under controller 0, is rejected. Slot 2 belongs to controller 1, whose flag is
    // clear, so its acceptable sector is never reached.
    SimDriverContents driveWithoutController;
    driveWithoutController.controllerFlags = {1, 0, 0, 0};
    driveWithoutController.driveFlags = {0, 1, 1, 0, 0, 0, 0, 0};
    driveWithoutController.slots[1] = removable;
    driveWithoutController.slots[2] = two;
    SimDriverContents controllerWithoutDrive;
    // Clearing drive flag 7, and giving slot 6 a sector without its drive flag, leaves nothing to
    // scan even though controller 3's flag holds 0x80.
    controllerWithoutDrive.Present(7, three).driveFlags[7] = 0;
    controllerWithoutDrive.slots[6] = one;
    controllerWithoutDrive.controllerFlags[3] = 0x80;

    const struct {
        const char* name;
        SimDriverContents contents;
        int failingRequests;
        int result;
        std::string serial;
    } cases[] = {
        {"slot 0 rejected, slot 1 accepted, slot 3 not reached",
         SimDriverContents{}.Present(0, removable).Present(1, one).Present(3, three), 0, 1,
         "SLOT-ONE"},
        {"slot 2 flagged but controller 1 absent", driveWithoutController, 0, 0, ""},
        {"controller flagged, drive flags clear", controllerWithoutDrive, 0, 0, ""},
        {"the last slot", SimDriverContents{}.Present(7, three), 0, 1, "SLOT-THREE"},
        {"no slot present", SimDriverContents{}, 0, 0, ""},
        {"failed request", SimDriverContents{}.Present(0, one), 1, 0, ""},
    };
    // Every case sends exactly one request to the driver, so all eight slots come back in a single
    // answer. A failed request gives 0 with no retry inside the reader.
    for (const DriverReader& reader : kReaders) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << reader.name << ": " << c.name);
            sim::Machine machine;
            reader.add(machine, SimDriver{c.contents, c.failingRequests});
            CHWInfoEngine engine;
            EXPECT_EQ((engine.*reader.read)(), c.result);
            EXPECT_EQ(Serial(engine), c.serial);
            if (c.result == 0) {
                EXPECT_EQ(engine.DiskId(), hwinfo::DiskIdBlock{});
            }
            EXPECT_EQ(machine.ControlsTo(reader.path).size(), 1u);
            EXPECT_EQ(machine.OpenHandles(), 0);
        }
    }
}

TEST(DriverReaders, RealtimeDuringTheExchangeNormalAfterWhateverCameBefore) {
    // These are the priority classes the process may hold beforehand. The reader sets 0x100 for
    // the exchange and then 0x20, so the earlier class is not restored.
    const std::uint32_t before[] = {0x20, 0x40, 0x80, 0x100, 0x8000};
    for (const DriverReader& reader : kReaders) {
        for (const bool present : {true, false}) {
            for (const bool accepted : {true, false}) {
                for (const std::uint32_t priorityClass : before) {
                    SCOPED_TRACE(testing::Message()
                                 << reader.name << (present ? " present" : " absent")
                                 << (accepted ? " accepted " : " nothing ") << priorityClass);
                    sim::Machine machine;
                    machine.priorityClass = priorityClass;
                    // log stays null when no driver is installed, which is why it is read only in
                    // the present case.
                    std::shared_ptr<sim::SimDriverLog> log;
                    if (present) {
                        SimDriverContents contents;
                        if (accepted) contents.Present(1, IdentifySector{});
                        log = reader.add(machine, SimDriver{contents});
                    }
                    CHWInfoEngine engine;
                    EXPECT_EQ((engine.*reader.read)(), present && accepted ? 1 : 0);
                    // Even when the driver cannot be opened, the class is raised and lowered, so
                    // it ends at 0x20 on every path.
                    EXPECT_EQ(machine.priorityClass, 0x20u);

                    const auto changes = machine.Calls(Call::Priority);
                    ASSERT_EQ(changes.size(), 2u);
                    EXPECT_EQ(changes[0].value, 0x100u);
                    EXPECT_EQ(changes[1].value, 0x20u);
                    // The open and everything after it lie between the two changes.
                    EXPECT_EQ(machine.journal.front().call, Call::Priority);
                    EXPECT_EQ(machine.journal.back().call, Call::Priority);
                    if (present) {
                        // The driver sees the raised class at its single request.
                        EXPECT_EQ(log->priorityClassAtRequest, std::vector<std::uint32_t>{0x100});
                    }
                }
            }
        }
    }
}

TEST(DiskInfoDriverReader, OpensTheDriverExclusivelyAndSendsNoInput) {
    sim::Machine machine;
    sim::AddDiskInfoDriver(machine, SimDriver{});
    CHWInfoEngine engine;
    engine.ReadIdentifyByDiskInfoDriver();

    const auto opens = machine.Calls(Call::Open);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].path, "\\\\.\\TROVISK");
    // Unlike the DFP reader's opens, this open uses share mode 0 and sets flag 0x80. The answer
    // buffer is 4108 bytes for both driver readers.
    EXPECT_EQ(opens[0].open.access, 0xC0000000u);
    EXPECT_EQ(opens[0].open.shareMode, 0u);
    EXPECT_EQ(opens[0].open.disposition, 3u);
    EXPECT_EQ(opens[0].open.flags, 0x80u);
    const auto requests = machine.Calls(Call::Control);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].value, 0x80002004u);
    EXPECT_TRUE(requests[0].input.empty());
    EXPECT_EQ(requests[0].outputLength, 4108u);
}

TEST(VxdReader, SendsTheTimeEncipheredUnderTheTextKey) {
    sim::Machine machine;
    // The clock is fixed so the enciphered input can be compared byte for byte with precomputed
    // values.
    machine.secondsSince1970 = 1'700'000'000;
    sim::AddVxdDriver(machine, SimDriver{});
    CHWInfoEngine engine;
    engine.ReadIdentifyByVxd();

    const auto opens = machine.Calls(Call::Open);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].path, "\\\\.\\Morvex.vxd");
    EXPECT_EQ(opens[0].open.access, 0u);
    EXPECT_EQ(opens[0].open.shareMode, 0u);
    EXPECT_EQ(opens[0].open.disposition, 0u);
    EXPECT_EQ(opens[0].open.flags, 0x04000000u);

    const auto requests = machine.Calls(Call::Control);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].value, 7u);
    // T = 0x6553F100 little-endian, enciphered by the same independent Python model as the
    // cipher's known answers.
    EXPECT_EQ(requests[0].input, (Bytes{0x94, 0x99, 0xb7, 0x80}));
    EXPECT_EQ(requests[0].outputLength, 4108u);
}

TEST(VxdReader, TheDriverRecoversTheClockAndTheAnswerRoundTrips) {
    // A clock beyond 32 bits is truncated: 0x1'2345'6789 reaches the driver as 0x23456789. Zero
    // goes through the same cipher as any other time.
    const std::uint64_t clocks[] = {1'700'000'000, 0x1'2345'6789, 0};
    for (const std::uint64_t clock : clocks) {
        SCOPED_TRACE(clock);
        sim::Machine machine;
        machine.secondsSince1970 = clock;
        const auto log = sim::AddVxdDriver(
            machine, SimDriver{SimDriverContents{}.Present(2, {0x0040, "ROUND-TRIP"})});
        CHWInfoEngine engine;
        EXPECT_EQ(engine.ReadIdentifyByVxd(), 1);
        EXPECT_EQ(Serial(engine), "ROUND-TRIP");
        EXPECT_EQ(log->recoveredTimes,
                  std::vector<std::uint32_t>{static_cast<std::uint32_t>(clock)});
        // The time is read once the driver is open.
        ASSERT_EQ(machine.Calls(Call::Clock).size(), 1u);
    }
}

TEST(VxdReader, WithoutTheDriverTheClockIsNotRead) {
    sim::Machine machine;
    CHWInfoEngine engine;
    EXPECT_EQ(engine.ReadIdentifyByVxd(), 0);
    // Without the driver, the reader stops at the failed open, before the clock is read.
    EXPECT_TRUE(machine.Calls(Call::Clock).empty());
}

TEST(VxdReader, AnAnswerTheDriverNeverWroteIsNotScanned) {
    // Find a clock whose keystream alone, read as an answer, would be accepted.
    std::uint32_t clock = 0;
    // Deciphering a zeroed answer leaves only the keystream. The loop finds the first clock below
    // 100000 whose keystream the scan accepts, so with that clock a reader returns 0 only if it
    // ignores the buffer of a failed request.
    for (;; ++clock) {
        ASSERT_LT(clock, 100'000u) << "no clock found whose keystream passes for a drive";
        hwinfo::DriverAnswer keystream{};
        hwinfo::DecipherVxdAnswer(keystream, clock);
        CHWInfoEngine probe;
        if (hwinfo::ScanDriverAnswer(keystream, [&probe](const hwinfo::IdentifyData& data) {
                return probe.AcceptIdentifyData(&data);
            }) == 1) {
            break;
        }
    }
    sim::Machine machine;
    machine.secondsSince1970 = clock;
    // With its one failing request, the driver never writes an answer. The reader must still
    // report 0, leave the disk ID zeroed and end at class 0x20.
    sim::AddVxdDriver(machine, SimDriver{SimDriverContents{}.Present(0, IdentifySector{}), 1});
    CHWInfoEngine engine;
    EXPECT_EQ(engine.ReadIdentifyByVxd(), 0);
    EXPECT_EQ(engine.DiskId(), hwinfo::DiskIdBlock{});
    EXPECT_EQ(machine.priorityClass, 0x20u);
}

TEST(VxdReader, AnswerEnciphersUnderTheTimeBytes) {
    hwinfo::DriverAnswer answer{};
    // Deciphering a zeroed answer yields the keystream itself, so its first bytes can be compared
    // with known values.
    hwinfo::DecipherVxdAnswer(answer, 0x04030201);
    // Keystream of the key 01 02 03 04, from the independent Python model.
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 4), (Bytes{0xe4, 0xd5, 0xd2, 0xc7}));
}

}  // namespace
