// GetDeviceInfo on the ATA roads, with the real readers against the simulated machine.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hwinfo/HWInfoEngine.h"
#include "tests/sim/SimDisks.h"

namespace {

using sim::AtaDisk;
using sim::Call;
using sim::IdentifySector;
using sim::SimDisk;
using sim::SimDriver;
using sim::SimDriverContents;

// Fill byte for the record bytes the engine must not write.
constexpr std::uint8_t kUntouched = 0xEE;

// The default simulated disk: "WD-WCAV12345678", 16 heads, 63 sectors per track.
const std::string kAtaDiskPart =
    std::string("WD-WCAV12345678\0\0\0\0\0", 20) + std::string("\x00\x10\x00\x10\x00\x3F", 6);

// A disk that reports only the ATA bus type, without AtaDisk's identify data. Roads built on it
// end with a reader other than the DFP one, as their deliveringCode shows.
SimDisk AtaBusOnly() {
    SimDisk disk;
    disk.busType = sim::kBusTypeAta;
    return disk;
}

// One way through GetDeviceInfo: the platform the machine reports (2 for the NT roads, 1 for the
// 9x roads), the simulated hardware, the expected result, and the disk part of the record. It also
// holds the last control request, which tells which reader delivered.
struct Road {
    const char* name;
    std::uint32_t platformId;
    std::function<void(sim::Machine&)> build;
    int result;
    std::string diskPart;          // record bytes 20-45 when written
    std::uint32_t deliveringCode;  // the last control request made
};

TEST(GetDeviceInfo, EveryAtaRoadOfTheEngine) {
    const Road roads[] = {
        {"NT: DFP", 2, [](sim::Machine& m) { sim::AddPhysicalDrive(m, 0, AtaDisk()); }, 1,
         kAtaDiskPart, 0x7C088},
        {"NT: SMART after an empty device map", 2,
         [](sim::Machine& m) {
             // With an empty device map the DFP reader sends no receive request, yet the last
             // request is still 0x7C088, so a later reader on this road uses that same code.
             SimDisk disk = AtaDisk();
             disk.ideDeviceMap = 0;
             sim::AddPhysicalDrive(m, 0, disk);
         },
         1, kAtaDiskPart, 0x7C088},
        {"NT: SCSI miniport", 2,
         [](sim::Machine& m) {
             sim::AddPhysicalDrive(m, 0, AtaBusOnly());
             sim::AddScsiPort(m, 1, sim::SimScsiPort{{std::nullopt, IdentifySector{}}});
         },
         1, kAtaDiskPart, 0x4D008},
        {"NT: disk-information driver on its third attempt", 2,
         [](sim::Machine& m) {
             sim::AddPhysicalDrive(m, 0, AtaBusOnly());
             // Two failing requests come before the third succeeds. Each reader call makes one
             // request, so GetDeviceInfo calls the driver reader again after a failure.
             sim::AddDiskInfoDriver(m, SimDriver{SimDriverContents{}.Present(0, {}), 2});
         },
         1, kAtaDiskPart, 0x80002004},
        {"NT: storage query with geometry but no serial", 2,
         [](sim::Machine& m) {
             SimDisk disk = AtaBusOnly();
             // The storage query's geometry fills the head and sector bytes, while the serial part
             // stays 20 zero bytes.
             disk.geometry = sim::SimGeometry{24, 1, 0x3F};
             sim::AddPhysicalDrive(m, 0, disk);
         },
         1, std::string(20, '\0') + std::string("\x00\x10\x00\x10\x00\x3F", 6), 0x700A0},
        {"9x: the same disk behind the driver", 1,
         [](sim::Machine& m) {
             sim::AddPhysicalDrive(m, 0, AtaDisk());
             sim::AddVxdDriver(m, SimDriver{SimDriverContents{}.Present(0, {})});
         },
         1, kAtaDiskPart, 7},
        {"9x: the driver delivers on its last attempt", 1,
         [](sim::Machine& m) {
             // Nine failures come before success, and the failing case below counts ten opens, so
             // the engine gives the driver ten attempts.
             sim::AddVxdDriver(m, SimDriver{SimDriverContents{}.Present(5, {}), 9});
         },
         1, kAtaDiskPart, 7},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        sim::Machine machine;
        machine.platformId = road.platformId;
        road.build(machine);

        // The buffer is 54 bytes so that byte 46 can show nothing is written past the 46-byte
        // record.
        std::vector<std::uint8_t> record(54, kUntouched);
        CHWInfoEngine engine;
        EXPECT_EQ(engine.GetDeviceInfo(record.data(), 54), road.result);
        EXPECT_EQ(std::string(record.begin() + 20, record.begin() + 46), road.diskPart);
        EXPECT_EQ(record[46], kUntouched);
        const auto requests = machine.Calls(Call::Control);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().value, road.deliveringCode);
        EXPECT_EQ(machine.OpenHandles(), 0);
        // Every road, including those where a driver reader ran, leaves the process at class 0x20.
        EXPECT_EQ(machine.priorityClass, 0x20u);
    }
}

TEST(GetDeviceInfo, EveryAtaReaderFailingLeavesTheRecordUntouched) {
    const struct {
        const char* name;
        std::uint32_t platformId;
        const char* driverPath;
    } cases[] = {
        {"NT", 2, "\\\\.\\TROVISK"},
        {"9x", 1, "\\\\.\\Morvex.vxd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Machine machine;
        machine.platformId = c.platformId;
        // Every source offers only data the engine rejects: removable identify sectors, a geometry
        // that yields no record, and drivers with a single removable slot.
        SimDisk disk = AtaDisk({0x0080, "REMOVABLE"});
        disk.geometry = sim::SimGeometry{24, 0};
        sim::AddPhysicalDrive(machine, 0, disk);
        sim::AddScsiPort(machine, 0,
                         sim::SimScsiPort{{IdentifySector{0x0080, "REMOVABLE"}, std::nullopt}});
        const SimDriver removableOnly{SimDriverContents{}.Present(0, {0x0080, "REMOVABLE"})};
        sim::AddDiskInfoDriver(machine, removableOnly);
        sim::AddVxdDriver(machine, removableOnly);

        std::vector<std::uint8_t> record(46, kUntouched);
        CHWInfoEngine engine;
        EXPECT_EQ(engine.GetDeviceInfo(record.data(), 46), 0);
        EXPECT_EQ(record, std::vector<std::uint8_t>(46, kUntouched));
        std::size_t driverOpens = 0;
        for (const auto& open : machine.Calls(Call::Open)) driverOpens += open.path == c.driverPath;
        // The platform's driver is opened once on each of its ten attempts, and all handles are
        // closed afterward.
        EXPECT_EQ(driverOpens, 10u);
        EXPECT_EQ(machine.OpenHandles(), 0);
    }
}

}  // namespace
