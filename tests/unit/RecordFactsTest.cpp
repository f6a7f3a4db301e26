// What a record says, for records that the program's own engine writes on each of its roads,
// read back from the device file's text; and for bytes that no road writes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/CollectDeviceInfo.h"
#include "devicefile/DeviceFileText.h"
#include "devicefile/RecordComparison.h"
#include "devicefile/RecordFacts.h"
#include "tests/sim/SimDisks.h"

namespace {

using devicefile::DiskRoad;
using devicefile::RecordFacts;
using sim::IdentifySector;
using sim::SimDisk;

// Lets build set up a fresh simulated machine, then runs the program's collector over a whole
// record and expects it to succeed. The record starts zeroed, so unwritten bytes stay zero.
hwinfo::DeviceInfoRecord Written(const std::function<void(sim::Machine&)>& build) {
    sim::Machine machine;
    build(machine);
    hwinfo::DeviceInfoRecord record{};
    EXPECT_EQ(CollectDeviceInfo(record.data(), static_cast<std::int32_t>(record.size())), 1);
    return record;
}

// Written, turned into the device file's text and read back.
RecordFacts RoundTrip(const hwinfo::DeviceInfoRecord& record) {
    // Formatting the record as device-file text and reading it back must be exact and give the
    // same bytes, so the facts described hold for the file as well as for the record.
    const devicefile::TextReading reading =
        devicefile::ReadDeviceFileText(FormatDeviceFileText(record));
    EXPECT_TRUE(reading.exact);
    EXPECT_EQ(reading.record, record);
    return devicefile::DescribeRecord(record);
}

// A disk that reports only the ATA bus type, with nothing else to read from it.
SimDisk AtaBusOnly() {
    SimDisk disk;
    disk.busType = sim::kBusTypeAta;
    return disk;
}

// An ATA disk whose serial, if any, and geometry reach the writer only through the storage
// descriptor.
SimDisk StorageOnly(std::optional<std::string> storedSerial, sim::SimGeometry geometry) {
    SimDisk disk = AtaBusOnly();
    disk.descriptorSerial = std::move(storedSerial);
    disk.geometry = geometry;
    return disk;
}

// roads lists every road of the writer that could have produced the disk bytes, and heads and
// sectors stay empty when the record has no geometry to report.
struct RoadCase {
    const char* what;
    std::function<void(sim::Machine&)> build;
    std::vector<DiskRoad> roads;
    std::string serial;
    std::optional<std::uint16_t> heads, sectors;
    // strong is expected exactly when weakReason is empty.
    bool strong;
};

TEST(DescribeRecord, EachRoadOfTheWriterIsNamedWithItsSerial) {
    const IdentifySector fifteenHeads{0x0040, "5QM3K8FN", 15, 63};
    const std::string twentyFive = "SEAGATE-ST3300657SS-6SJ1Z";
    // Sixteen heads read by IDENTIFY through DFP give bytes the storage descriptor could also have
    // written, so both roads are named; with fifteen heads only IDENTIFY remains.
    const RoadCase cases[] = {
        {"IDENTIFY through DFP, 16 heads: the storage descriptor gives the same bytes",
         [](sim::Machine& m) { sim::AddPhysicalDrive(m, 0, sim::AtaDisk()); },
         {DiskRoad::AtaIdentify, DiskRoad::StorageDescriptor},
         "WD-WCAV12345678",
         16,
         63,
         true},
        {"IDENTIFY with 15 heads",
         [&](sim::Machine& m) { sim::AddPhysicalDrive(m, 0, sim::AtaDisk(fifteenHeads)); },
         {DiskRoad::AtaIdentify},
         "5QM3K8FN",
         15,
         63,
         true},
        {"IDENTIFY through the 9x driver",
         [&](sim::Machine& m) {
             // Platform 1 sends the engine down the VxD road, and its driver presents the
             // fifteen-head sector.
             m.platformId = 1;
             sim::AddVxdDriver(m,
                               sim::SimDriver{sim::SimDriverContents{}.Present(3, fifteenHeads)});
         },
         {DiskRoad::AtaIdentify},
         "5QM3K8FN",
         15,
         63,
         true},
        {"the storage descriptor's serial, extended INT 13 heads",
         [](sim::Machine& m) {
             // The descriptor's serial text reaches the record as the expected serial shows, with
             // heads and sectors that IDENTIFY could also have written, so both roads are named.
             sim::AddPhysicalDrive(
                 m, 0, StorageOnly("5135334d384b4e46", sim::SimGeometry{24, 2, 0, 255}));
         },
         {DiskRoad::AtaIdentify, DiskRoad::StorageDescriptor},
         "5QM3K8FN",
         16,
         255,
         true},
        {"the storage descriptor's geometry without a serial",
         [](sim::Machine& m) {
             // Geometry without a serial: only the storage descriptor could write it, no heads or
             // sectors are reported, and the record is weak.
             sim::AddPhysicalDrive(m, 0, StorageOnly(std::nullopt, sim::SimGeometry{24, 1, 63}));
         },
         {DiskRoad::StorageDescriptor},
         "",
         std::nullopt,
         std::nullopt,
         false},
        {"a SCSI serial padded with spaces in front",
         [](sim::Machine& m) {
             // Leading spaces are kept, only the SCSI serial road fits, and no geometry is
             // reported.
             sim::AddPhysicalDrive(m, 0,
                                   SimDisk{sim::kBusTypeSata, false, sim::SerialPage("  Z1Z2Z3")});
         },
         {DiskRoad::ScsiSerial},
         "  Z1Z2Z3",
         std::nullopt,
         std::nullopt,
         true},
        {"a SCSI serial that could be IDENTIFY with no geometry",
         [](sim::Machine& m) {
             // A serial that IDENTIFY would also accept, followed by zero bytes, reads as IDENTIFY
             // with zero heads and sectors, so both roads are named and heads and sectors are 0.
             sim::AddPhysicalDrive(m, 0,
                                   SimDisk{sim::kBusTypeSata, false, sim::SerialPage("SATA-0001")});
         },
         {DiskRoad::AtaIdentify, DiskRoad::ScsiSerial},
         "SATA-0001",
         0,
         0,
         true},
        {"a SCSI serial of 25 characters runs on into the additional bytes",
         [&](sim::Machine& m) {
             // Twenty-five characters fill the 20 serial bytes and five of the six geometry bytes,
             // and a NUL takes the last byte. The serial is reported whole, with no geometry.
             sim::AddPhysicalDrive(m, 0,
                                   SimDisk{sim::kBusTypeSata, false, sim::SerialPage(twentyFive)});
         },
         {DiskRoad::ScsiSerial},
         twentyFive,
         std::nullopt,
         std::nullopt,
         true},
        {"the placeholder under the NT family",
         [](sim::Machine& m) { sim::AddPhysicalDrive(m, 0, SimDisk{sim::kBusTypeScsi}); },
         {DiskRoad::Placeholder, DiskRoad::AtaIdentify, DiskRoad::ScsiSerial},
         "SCSI",
         0,
         0,
         false},
    };
    // The placeholder is also read as an IDENTIFY or SCSI serial followed by zero geometry, so all
    // three roads are named, heads and sectors are 0, and the record is weak.
    for (const RoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordFacts facts = RoundTrip(Written(c.build));
        EXPECT_EQ(facts.disk.roads, c.roads);
        EXPECT_EQ(facts.disk.serial, c.serial);
        EXPECT_EQ(facts.disk.heads, c.heads);
        EXPECT_EQ(facts.disk.sectorsPerTrack, c.sectors);
        EXPECT_EQ(facts.strong, c.strong);
        EXPECT_EQ(facts.weakReason.empty(), c.strong);
        // None of the records the program writes here raises a warning.
        EXPECT_TRUE(facts.warnings.empty());
    }
}

// A record from the default machine with its disk part replaced, so any warning comes from the
// disk bytes alone.
hwinfo::DeviceInfoRecord WithDiskPart(const std::string& disk) {
    hwinfo::DeviceInfoRecord record = Written([](sim::Machine&) {});
    std::copy(disk.begin(), disk.end(), record.begin() + hwinfo::kRecordDiskIdOffset);
    return record;
}

TEST(DescribeRecord, DiskBytesThatNoRoadWritesAreSaidSo) {
    const std::string geometry16 = std::string("\x00\x10\x00\x10\x00\x3F", 6);
    // Each case but the last holds bytes no road writes: all zeros, a serial that IDENTIFY would
    // reject because it is blank at both ends, two heads words that disagree although the writer
    // stores heads twice, 26 characters with no room for a NUL, or a nonzero byte after a SCSI
    // serial's NUL.
    const struct {
        const char* what;
        std::string disk;
        std::vector<DiskRoad> roads;
    } cases[] = {
        {"all zero", std::string(26, '\0'), {}},
        {"a serial blank at both ends", " -- " + std::string(16, '\0') + geometry16, {}},
        {"heads that differ",
         "ABC" + std::string(17, '\0') + std::string("\x00\x10\x00\x0F\x00\x3F", 6),
         {}},
        {"a 26-byte serial without its NUL", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", {}},
        {"bytes behind a SCSI serial's NUL",
         std::string("Z1", 2) + std::string(19, '\0') + std::string("\x07\0\0\0\0", 5),
         {}},
        // An earlier accepted drive's longer text stays behind the NUL: IDENTIFY alone.
        {"IDENTIFY over an earlier drive's tail",
         std::string("AB\0DEFGH\0", 9) + std::string(11, '\0') + geometry16,
         {DiskRoad::AtaIdentify}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordFacts facts = devicefile::DescribeRecord(WithDiskPart(c.disk));
        EXPECT_EQ(facts.disk.roads, c.roads);
        // A record that no road explains is weak and carries exactly one warning, which says it
        // was not written by this program.
        if (c.roads.empty()) {
            EXPECT_FALSE(facts.strong);
            ASSERT_EQ(facts.warnings.size(), 1u);
            EXPECT_NE(facts.warnings[0].find("not written by this program"), std::string::npos);
        }
    }
}

TEST(DescribeRecord, ProcessorFactsAsTheVendorsDocumentThem) {
    const struct {
        const char* what;
        sim::Processor processor;
        std::uint8_t processorClass;
        // The vendors are the known identifications that begin with the two stored characters:
        // 'Ge' matches four of them, and two spaces match the one that starts with spaces.
        std::vector<std::string_view> vendors;
        // Family 15 adds the extended family, so 0x00800F11 gives 0xF + 0x8 = 0x17. Family 6
        // counts the extended model shifted up four bits, so 0x000906EA gives model 0x9E = 158 and
        // stepping 0xA = 10, while family 5 ignores it and 0x00010524 gives model 2.
        unsigned family, model, stepping;
        // Feature names follow the set bits from the lowest: 0x14000201 gives fpu (bit 0), apic
        // (bit 9), sse2 (bit 26) and ht (bit 28).
        std::vector<std::string_view> features;
        // True only where the writer itself added the APIC bit, as for the family 6 model 9
        // processor that reported features of 1; a processor that reported the bit leaves it
        // false.
        bool apicRecordedAsSet;
    } cases[] = {
        {"Intel family 6 with an extended model",
         sim::Processor::WithCpuId("GenuineIntel", 0x16).Leaf(1, {0x000906EA, 0, 0, 0x14000201}),
         6,
         {"GenuineIntel", "Geode by NSC", "GenuineTMx86", "Genuine  RDC"},
         6,
         158,
         10,
         {"fpu", "apic", "sse2", "ht"},
         false},
        {"AMD family 0x17: extended family and model count",
         sim::Processor::WithCpuId("AuthenticAMD", 0x10).Leaf(1, {0x00800F11, 0, 0, 0x00000010}),
         15,
         {"AuthenticAMD"},
         0x17,
         1,
         1,
         {"tsc"},
         false},
        {"family 5: the extended model does not count",
         sim::Processor::WithCpuId("CyrixInstead", 1).Leaf(1, {0x00010524, 0, 0, 0}),
         5,
         {"CyrixInstead"},
         5,
         2,
         4,
         {},
         false},
        {"Pentium M: the writer sets the APIC flag",
         sim::Processor::WithCpuId("GenuineIntel", 2).Leaf(1, {0x00000695, 0, 0, 0x00000001}),
         6,
         {"GenuineIntel", "Geode by NSC", "GenuineTMx86", "Genuine  RDC"},
         6,
         9,
         5,
         {"fpu", "apic"},
         true},
        {"Zhaoxin",
         sim::Processor::WithCpuId("  Shanghai  ", 1).Leaf(1, {0x000006F1, 0, 0, 0}),
         6,
         {"  Shanghai  "},
         6,
         15,
         1,
         {},
         false},
        {"Hygon",
         sim::Processor::WithCpuId("HygonGenuine", 1).Leaf(1, {0x00900F02, 0, 0, 0}),
         15,
         {"HygonGenuine"},
         0x18,
         0,
         2,
         {},
         false},
        {"a 486 without CPUID", sim::Processor::Class486WithoutCpuId(), 4, {}, 0, 0, 0, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordFacts facts =
            RoundTrip(Written([&](sim::Machine& m) { m.processor = c.processor; }));
        EXPECT_EQ(facts.processor.processorClass, c.processorClass);
        std::vector<std::string_view> vendors;
        // Only each vendor's identification string is compared.
        for (const auto& vendor : facts.processor.vendors) vendors.push_back(vendor.identification);
        EXPECT_EQ(vendors, c.vendors);
        EXPECT_EQ(facts.processor.family, c.family);
        EXPECT_EQ(facts.processor.model, c.model);
        EXPECT_EQ(facts.processor.stepping, c.stepping);
        EXPECT_EQ(facts.processor.featureNames, c.features);
        EXPECT_EQ(facts.processor.apicRecordedAsSet, c.apicRecordedAsSet);
        EXPECT_TRUE(facts.warnings.empty());
    }
}

// Each change makes a byte the writer does not produce, and each yields exactly one warning: APIC
// cleared on family 6 model 9, where the writer sets it; a leaf-3 flag of 2, where the writer
// stores 0 or 1; and class 15 beside a family 6 version. The unchanged record gives none.
TEST(DescribeRecord, ProcessorBytesThatTheWriterDoesNotWriteSoAreSaidSo) {
    const hwinfo::DeviceInfoRecord pentiumM = Written([](sim::Machine& m) {
        m.processor = sim::Processor::WithCpuId("GenuineIntel", 2).Leaf(1, {0x00000695, 0, 0, 0});
    });
    hwinfo::DeviceInfoRecord apicCleared = pentiumM;
    // The feature word is stored little-endian, so bit 9 is bit 1 of its second byte.
    apicCleared[hwinfo::kFeatureFlagsOffset + 1] &= ~0x02;
    hwinfo::DeviceInfoRecord leaf3Flag = pentiumM;
    leaf3Flag[hwinfo::kSerialLeafUsedOffset] = 2;
    hwinfo::DeviceInfoRecord otherClass = pentiumM;
    otherClass[hwinfo::kProcessorClassOffset] = 15;
    for (const auto* record : {&apicCleared, &leaf3Flag, &otherClass}) {
        EXPECT_EQ(devicefile::DescribeRecord(*record).warnings.size(), 1u);
    }
    EXPECT_TRUE(devicefile::DescribeRecord(pentiumM).warnings.empty());
}

}  // namespace
