/*
 * Turns a record into readable facts: the processor block becomes vendor, family, model, stepping
 * and feature names, with warnings for bytes the writer would not produce. Each disk reader has a
 * byte-pattern test, and the disk block is matched against every one of them. The set of matching
 * readers then decides how the serial and geometry are read and whether the record is strong.
 */
#include "devicefile/RecordFacts.h"

#include <algorithm>
#include <span>

#include "hwinfo/ByteLayout.h"
#include "hwinfo/TextRules.h"

namespace devicefile {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Big-endian: {0x01, 0x02} gives 0x0102; the span must hold at least two bytes.
std::uint16_t Be16(Bytes bytes) { return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]); }

bool AllZero(Bytes bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// Covers the bytes before the first zero, or all of them when none is zero; the view points into
// the record and lives only as long as it does.
std::string_view TextUpToZero(Bytes bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    return {reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::size_t>(end - bytes.begin())};
}

ProcessorFacts DescribeProcessor(Bytes block, std::vector<std::string>& warnings) {
    using namespace hwinfo;
    ProcessorFacts facts;
    facts.processorClass = block[kProcessorClassOffset];
    facts.vendorPrefix = {static_cast<char>(block[kVendorPrefixOffset]),
                          static_cast<char>(block[kVendorPrefixOffset + 1])};
    facts.vendors = VendorsWithPrefix(facts.vendorPrefix);

    facts.signature = *ReadLe32(block, kVersionInfoOffset);
    const unsigned baseFamily = (facts.signature >> 8) & 0x0F;
    const unsigned baseModel = (facts.signature >> 4) & 0x0F;
    facts.stepping = facts.signature & 0x0F;
    // For example, 0x000906EA gives stepping 0xA and family 6, and model 0xE + (9 << 4) = 158.
    // 0x00A00F11 gives family 15 + 0x0A = 25 and model 1.
    facts.family = baseFamily + (baseFamily == 15 ? (facts.signature >> 20) & 0xFF : 0);
    facts.model = baseModel +
                  (baseFamily == 6 || baseFamily == 15 ? ((facts.signature >> 16) & 0x0F) << 4 : 0);

    facts.features = *ReadLe32(block, kFeatureFlagsOffset);
    // Named bits go in bit order into featureNames, and bits 10 and 20 into reservedFeatureBits;
    // features 0x00000401 give "fpu" and reserved bit 10.
    for (int bit = 0; bit < 32; ++bit) {
        if ((facts.features >> bit & 1) == 0) continue;
        const std::string_view name = FeatureName(bit);
        if (name.empty()) {
            facts.reservedFeatureBits.push_back(bit);
        } else {
            facts.featureNames.push_back(name);
        }
    }

    const std::uint8_t leaf3 = block[kSerialLeafUsedOffset];
    facts.leaf3Used = leaf3 != 0;
    std::copy_n(block.begin() + kSerialOrDescriptorsOffset, facts.serialOrDescriptors.size(),
                facts.serialOrDescriptors.begin());
    facts.apicRecordedAsSet = RecordsApicAsSet(facts.signature);

    // leaf3Used treats any nonzero byte as true, yet only 0 and 1 pass without a warning.
    if (leaf3 > 1) {
        warnings.push_back(
            "byte 3 (leaf 3 used) is neither 0 nor 1: this program did not write it so, or it "
            "was changed");
    }
    // A zero signature skips this check; otherwise byte 0 must equal the base family, for example
    // 6 for 0x000906EA, never the extended one.
    if (facts.signature != 0 && facts.processorClass != baseFamily) {
        warnings.push_back(
            "byte 0 (the processor class) is not the family of the signature: this program did "
            "not write it so, or it was changed");
    }
    if (facts.apicRecordedAsSet && (facts.features & kApicFeatureFlag) == 0) {
        warnings.push_back(
            "family 6, model 9 with the APIC flag clear: this program sets that flag for these "
            "processors, so the record was changed");
    }
    return facts;
}

bool IsPlaceholder(Bytes disk) {
    const std::string_view text = TextUpToZero(disk);
    // The placeholder text must be followed by zeros to the end of the disk block.
    return text == hwinfo::kScsiPlaceholder && AllZero(disk.subspan(text.size()));
}

// IDENTIFY data accepted by a reader: a serial that passes the character test, heads twice,
// sectors per track. Behind a shorter serial's NUL the field keeps what an earlier accepted
// drive of the same request left there, so those bytes may hold anything.
bool FromAtaIdentify(Bytes disk) {
    const Bytes additional = disk.subspan(hwinfo::kAdditionalBytesOffset);
    // Heads are stored twice, so additional bytes 0-1 must equal bytes 2-3. The character test
    // sees only the field up to its first zero.
    return hwinfo::PassesSerialCharacterTest(TextUpToZero(disk.first(hwinfo::kSerialTextSize))) &&
           std::equal(additional.begin(), additional.begin() + 2, additional.begin() + 2);
}

// The storage descriptor's geometry, with its serial when one passed the character test;
// the field was zero before and the reader writes only the serial and its NUL.
bool FromStorageDescriptor(Bytes disk) {
    const Bytes additional = disk.subspan(hwinfo::kAdditionalBytesOffset);
    // After the geometry prefix matches, an empty serial needs the whole field zero, and a
    // nonempty serial needs zeros after it.
    if (!std::equal(hwinfo::kStorageGeometryPrefix.begin(), hwinfo::kStorageGeometryPrefix.end(),
                    additional.begin())) {
        return false;
    }
    const Bytes field = disk.first(hwinfo::kSerialTextSize);
    const std::string_view serial = TextUpToZero(field);
    return serial.empty()
               ? AllZero(field)
               : hwinfo::PassesSerialCharacterTest(serial) && AllZero(field.subspan(serial.size()));
}

// A SCSI unit serial of 1 to 25 bytes with its NUL, on a block that was zero.
bool FromScsiSerial(Bytes disk) {
    const std::string_view serial = TextUpToZero(disk);
    // Zeros must run to the end of the whole block, additional bytes included.
    return !serial.empty() && serial.size() <= hwinfo::kMaxScsiSerialLength &&
           AllZero(disk.subspan(serial.size()));
}

DiskFacts DescribeDisk(Bytes disk) {
    using namespace hwinfo;
    DiskFacts facts;
    // The tests do not exclude one another. A short serial followed only by zeros fits both
    // AtaIdentify and ScsiSerial when it passes the character test, and each fitting road is
    // listed.
    if (IsPlaceholder(disk)) facts.roads.push_back(DiskRoad::Placeholder);
    if (FromAtaIdentify(disk)) facts.roads.push_back(DiskRoad::AtaIdentify);
    if (FromStorageDescriptor(disk)) facts.roads.push_back(DiskRoad::StorageDescriptor);
    if (FromScsiSerial(disk)) facts.roads.push_back(DiskRoad::ScsiSerial);

    const Bytes additional = disk.subspan(kAdditionalBytesOffset);
    std::copy(additional.begin(), additional.end(), facts.additionalBytes.begin());
    const std::string_view field = TextUpToZero(disk.first(kSerialTextSize));
    // A 20-byte field with no zero that also fits the SCSI road takes its serial from the whole
    // block, up to the first zero past the field.
    facts.serial = field.size() == kSerialTextSize && facts.Has(DiskRoad::ScsiSerial)
                       ? std::string(TextUpToZero(disk))
                       : std::string(field);
    // Heads come from additional bytes 0-1 and sectors per track from bytes 4-5.
    if (facts.Has(DiskRoad::AtaIdentify)) {
        facts.heads = Be16(additional.subspan(0, 2));
        facts.sectorsPerTrack = Be16(additional.subspan(4, 2));
    }
    if (facts.Has(DiskRoad::StorageDescriptor))
        facts.storageGeometry = Be16(additional.subspan(4, 2));
    return facts;
}

}  // namespace

std::string_view RoadName(DiskRoad road) {
    switch (road) {
        case DiskRoad::Placeholder:
            return "placeholder";
        case DiskRoad::AtaIdentify:
            return "ata-identify";
        case DiskRoad::StorageDescriptor:
            return "storage-descriptor";
        case DiskRoad::ScsiSerial:
            return "scsi-serial";
    }
    return "";
}

bool DiskFacts::Has(DiskRoad road) const {
    return std::find(roads.begin(), roads.end(), road) != roads.end();
}

RecordFacts DescribeRecord(const hwinfo::DeviceInfoRecord& record) {
    const Bytes bytes(record);
    RecordFacts facts;
    facts.processor = DescribeProcessor(bytes.first(hwinfo::kCpuIdBlockSize), facts.warnings);
    facts.disk = DescribeDisk(bytes.subspan(hwinfo::kRecordDiskIdOffset));

    // With no matching road, the record gets both a weak reason and a warning. The placeholder
    // outranks geometry-only, which needs an empty serial on some road. These two are bytes this
    // program writes, so they bring no warning.
    if (facts.disk.roads.empty()) {
        facts.weakReason =
            "no disk reader of this program writes these disk bytes: they were not written by "
            "this program, or they were changed";
        facts.warnings.push_back(facts.weakReason);
    } else if (facts.disk.Has(DiskRoad::Placeholder)) {
        facts.weakReason =
            "the disk part is the placeholder \"SCSI\", written when no disk serial could be "
            "read: it cannot tell apart machines with the same processor";
    } else if (facts.disk.serial.empty()) {
        facts.weakReason =
            "the disk part holds geometry without a serial: it cannot tell apart machines with "
            "the same processor and disk geometry";
    }
    // Strong exactly when no weak reason was set.
    facts.strong = facts.weakReason.empty();
    return facts;
}

}  // namespace devicefile
