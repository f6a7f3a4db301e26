// Two records of one machine, or of two: what changed and what that means.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicefile/RecordComparison.h"

namespace {

using devicefile::CompareRecords;
using devicefile::DiskMatch;
using devicefile::ProcessorMatch;
using devicefile::Verdict;

// A disk part is 20 serial bytes padded with NULs followed by six geometry bytes; the second
// constant keeps the serial and changes only the heads.
const std::string kAtaDisk =
    std::string("WD-WCAV12345678\0\0\0\0\0", 20) + std::string("\x00\x10\x00\x10\x00\x3F", 6);
const std::string kAtaDiskOtherGeometry =
    std::string("WD-WCAV12345678\0\0\0\0\0", 20) + std::string("\x00\x0F\x00\x0F\x00\x3F", 6);
// Another serial with all-zero geometry, so both halves of this disk part differ from kAtaDisk.
const std::string kNewDisk = std::string("S3Z9NB0K123456A\0\0\0\0\0", 20) + std::string(6, '\0');
const std::string kPlaceholder = std::string("SCSI") + std::string(22, '\0');
// No serial, geometry only; the two constants differ only in their last byte.
const std::string kGeometryOnly =
    std::string(20, '\0') + std::string("\x00\x10\x00\x10\x00\x3F", 6);
const std::string kOtherGeometryOnly =
    std::string(20, '\0') + std::string("\x00\x10\x00\x10\x00\x20", 6);

// The defaults describe the base record, and each case overrides single fields with designated
// initializers.
struct Record {
    std::uint32_t features = 0xBFEBFBFF;
    std::uint32_t signature = 0x000906EA;
    const std::string* disk = &kAtaDisk;

    hwinfo::DeviceInfoRecord Bytes() const {
        // Bytes 0 to 3 are fixed: class 6, 'G', 'e' and flag 1. The signature and features go
        // little-endian to offsets 4 and 8, offsets 12 to 19 stay zero, and the disk part starts
        // at 20.
        hwinfo::DeviceInfoRecord record{6, 'G', 'e', 1};
        for (int i = 0; i < 4; ++i) {
            record[4 + i] = static_cast<std::uint8_t>(signature >> (8 * i));
            record[8 + i] = static_cast<std::uint8_t>(features >> (8 * i));
        }
        std::copy(disk->begin(), disk->end(), record.begin() + 20);
        return record;
    }
};

TEST(CompareRecords, VerdictsFromEachPartsMatch) {
    const Record base;
    // Identical needs both parts identical. A disk that is identical or differs only in geometry
    // otherwise gives SameDisk. A different disk gives SameProcessor when the processor is
    // identical or differs only in features, and Different otherwise. The result is weak wherever
    // a record carries the placeholder or a disk part without a serial.
    const struct {
        const char* what;
        Record older, newer;
        ProcessorMatch processor;
        DiskMatch disk;
        Verdict verdict;
        bool weak;
        // The changed fields in record order; a change in the six bytes after the serial is
        // reported as additional_bytes.
        std::vector<std::string_view> differences;
    } cases[] = {
        {"the same file",
         base,
         base,
         ProcessorMatch::Identical,
         DiskMatch::Identical,
         Verdict::Identical,
         false,
         {}},
        {"a microcode or BIOS change of the feature word",
         base,
         {.features = 0xBFEBFBFD},
         ProcessorMatch::FeaturesDiffer,
         DiskMatch::Identical,
         Verdict::SameDisk,
         false,
         {"features"}},
        {"a new processor",
         base,
         {.signature = 0x000A0655},
         ProcessorMatch::Different,
         DiskMatch::Identical,
         Verdict::SameDisk,
         false,
         {"signature"}},
        {"the same disk read with other geometry",
         base,
         {.disk = &kAtaDiskOtherGeometry},
         ProcessorMatch::Identical,
         DiskMatch::GeometryDiffers,
         Verdict::SameDisk,
         false,
         {"additional_bytes"}},
        {"a new disk",
         base,
         {.disk = &kNewDisk},
         ProcessorMatch::Identical,
         DiskMatch::Different,
         Verdict::SameProcessor,
         false,
         {"serial_text", "additional_bytes"}},
        {"a new disk and new features",
         base,
         {.features = 0x0183F9FF, .disk = &kPlaceholder},
         ProcessorMatch::FeaturesDiffer,
         DiskMatch::Different,
         Verdict::SameProcessor,
         true,
         {"features", "serial_text", "additional_bytes"}},
        {"another machine",
         base,
         {.features = 1, .signature = 0x00800F11, .disk = &kPlaceholder},
         ProcessorMatch::Different,
         DiskMatch::Different,
         Verdict::Different,
         true,
         {"signature", "features", "serial_text", "additional_bytes"}},
        {"identical placeholders: identical, but weak",
         {.disk = &kPlaceholder},
         {.disk = &kPlaceholder},
         ProcessorMatch::Identical,
         DiskMatch::Identical,
         Verdict::Identical,
         true,
         {}},
        // Disks without a serial share no serial: other geometry is another disk.
        {"geometry alone, other sectors",
         {.disk = &kGeometryOnly},
         {.disk = &kOtherGeometryOnly},
         ProcessorMatch::Identical,
         DiskMatch::Different,
         Verdict::SameProcessor,
         true,
         {"additional_bytes"}},
    };
    // Every field of the Comparison is checked, so a right verdict reached through a wrong part
    // match still fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const devicefile::Comparison comparison = CompareRecords(c.older.Bytes(), c.newer.Bytes());
        EXPECT_EQ(comparison.processor, c.processor);
        EXPECT_EQ(comparison.disk, c.disk);
        EXPECT_EQ(comparison.verdict, c.verdict);
        EXPECT_EQ(comparison.weak, c.weak);
        EXPECT_EQ(comparison.differences, c.differences);
    }
}

}  // namespace
