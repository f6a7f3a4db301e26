#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devicefile/ProcessorNames.h"
#include "hwinfo/DeviceInfoRecord.h"

namespace devicefile {

// Bytes 0-19, as the writer's processor block lays them out.
struct ProcessorFacts {
    std::uint8_t processorClass = 0;
    std::array<char, 2> vendorPrefix{};
    std::vector<CpuVendor> vendors;  // every known vendor whose string begins so
    std::uint32_t signature = 0;
    // As both major vendors document the displayed values: the extended family counts when
    // the base family is 15, the extended model when it is 6 or 15.
    unsigned family = 0, model = 0, stepping = 0;
    std::uint32_t features = 0;
    std::vector<std::string_view> featureNames;
    std::vector<int> reservedFeatureBits;  // set bits that have no name
    bool leaf3Used = false;
    std::array<std::uint8_t, 8> serialOrDescriptors{};
    // Family 6 model 9: the writer sets the APIC flag whatever the processor reported.
    bool apicRecordedAsSet = false;
};

// The disk readers whose bytes these can be.
enum class DiskRoad { Placeholder, AtaIdentify, StorageDescriptor, ScsiSerial };
std::string_view RoadName(DiskRoad road);

// Bytes 20-45.
struct DiskFacts {
    std::vector<DiskRoad> roads;  // empty when no reader writes such bytes
    // The stored bytes up to the first zero: within the 20-byte serial field, except for a SCSI
    // serial that runs on into the additional bytes.
    std::string serial;
    std::optional<std::uint16_t> heads, sectorsPerTrack;  // with IDENTIFY among the roads
    // The storage descriptor's two geometry bytes, high-order first.
    std::optional<std::uint16_t> storageGeometry;
    std::array<std::uint8_t, hwinfo::kAdditionalBytesSize> additionalBytes{};

    bool Has(DiskRoad road) const;
};

struct RecordFacts {
    ProcessorFacts processor;
    DiskFacts disk;
    // Strong when the disk part carries a serial that a reader wrote.
    bool strong = false;
    std::string weakReason;
    // Bytes that this program does not write so.
    std::vector<std::string> warnings;
};

RecordFacts DescribeRecord(const hwinfo::DeviceInfoRecord& record);

}  // namespace devicefile
