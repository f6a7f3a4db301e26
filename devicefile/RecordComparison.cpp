/*
 * Compares two device records by named fields, then as a processor half and a disk half, and
 * combines the two matches into one verdict. The processor match uses byte ranges alone, while the
 * disk match also asks DescribeRecord for each record's serial and strength. Name gives each enum
 * value a fixed lower-case label.
 */
#include "devicefile/RecordComparison.h"

#include <algorithm>
#include <cstddef>

#include "devicefile/RecordFacts.h"

namespace devicefile {

namespace {

struct Field {
    std::string_view name;
    std::size_t offset, size;
};

// The first six fields lie in the CPUID block and the last two in the disk block, serial text
// first, so the differences list follows record order.
constexpr Field kFields[] = {
    {"class", hwinfo::kProcessorClassOffset, 1},
    {"vendor_prefix", hwinfo::kVendorPrefixOffset, 2},
    {"leaf3_used", hwinfo::kSerialLeafUsedOffset, 1},
    {"signature", hwinfo::kVersionInfoOffset, 4},
    {"features", hwinfo::kFeatureFlagsOffset, 4},
    {"serial_or_descriptors", hwinfo::kSerialOrDescriptorsOffset, 8},
    {"serial_text", hwinfo::kRecordDiskIdOffset, hwinfo::kSerialTextSize},
    {"additional_bytes", hwinfo::kRecordDiskIdOffset + hwinfo::kAdditionalBytesOffset,
     hwinfo::kAdditionalBytesSize},
};

bool SameBytes(const hwinfo::DeviceInfoRecord& a, const hwinfo::DeviceInfoRecord& b,
               std::size_t offset, std::size_t size) {
    // No bounds check here: each offset plus size must stay within the record, which the fixed
    // field table keeps.
    return std::equal(a.begin() + offset, a.begin() + offset + size, b.begin() + offset);
}

}  // namespace

Comparison CompareRecords(const hwinfo::DeviceInfoRecord& older,
                          const hwinfo::DeviceInfoRecord& newer) {
    using namespace hwinfo;
    Comparison comparison;
    for (const Field& field : kFields) {
        if (!SameBytes(older, newer, field.offset, field.size)) {
            comparison.differences.push_back(field.name);
        }
    }

    // Identical needs the whole CPUID block equal. Otherwise the three bytes from the class offset
    // (class and vendor prefix) and the 4-byte signature must be equal for FeaturesDiffer.
    if (SameBytes(older, newer, 0, kCpuIdBlockSize)) {
        comparison.processor = ProcessorMatch::Identical;
    } else if (SameBytes(older, newer, kProcessorClassOffset, 3) &&
               SameBytes(older, newer, kVersionInfoOffset, 4)) {
        comparison.processor = ProcessorMatch::FeaturesDiffer;
    }

    const RecordFacts olderFacts = DescribeRecord(older);
    const RecordFacts newerFacts = DescribeRecord(newer);
    comparison.weak = !olderFacts.strong || !newerFacts.strong;
    // Without identical bytes, the disk counts as the same only when both records are strong and
    // their serials are equal. Two weak records, such as two placeholders, must match every disk
    // byte.
    if (SameBytes(older, newer, kRecordDiskIdOffset, kDiskIdBlockSize)) {
        comparison.disk = DiskMatch::Identical;
    } else if (olderFacts.strong && newerFacts.strong &&
               olderFacts.disk.serial == newerFacts.disk.serial) {
        comparison.disk = DiskMatch::GeometryDiffers;
    }

    const bool sameDisk = comparison.disk != DiskMatch::Different;
    const bool sameProcessor = comparison.processor != ProcessorMatch::Different;
    // The disk is checked before the processor: a disk match gives SameDisk even when the
    // processors differ, and FeaturesDiffer with a Different disk gives SameProcessor.
    if (comparison.processor == ProcessorMatch::Identical &&
        comparison.disk == DiskMatch::Identical) {
        comparison.verdict = Verdict::Identical;
    } else if (sameDisk) {
        comparison.verdict = Verdict::SameDisk;
    } else if (sameProcessor) {
        comparison.verdict = Verdict::SameProcessor;
    }
    return comparison;
}

// Each switch covers every enumerator; the empty string is reached only by a value outside the
// enumeration.
std::string_view Name(ProcessorMatch match) {
    switch (match) {
        case ProcessorMatch::Identical:
            return "identical";
        case ProcessorMatch::FeaturesDiffer:
            return "features-differ";
        case ProcessorMatch::Different:
            return "different";
    }
    return "";
}

std::string_view Name(DiskMatch match) {
    switch (match) {
        case DiskMatch::Identical:
            return "identical";
        case DiskMatch::GeometryDiffers:
            return "geometry-differs";
        case DiskMatch::Different:
            return "different";
    }
    return "";
}

std::string_view Name(Verdict verdict) {
    switch (verdict) {
        case Verdict::Identical:
            return "identical";
        case Verdict::SameDisk:
            return "same-disk";
        case Verdict::SameProcessor:
            return "same-processor";
        case Verdict::Different:
            return "different";
    }
    return "";
}

}  // namespace devicefile
