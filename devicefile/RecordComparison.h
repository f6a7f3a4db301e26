#pragma once

#include <string_view>
#include <vector>

#include "hwinfo/DeviceInfoRecord.h"

namespace devicefile {

// Same class, vendor and signature, with another feature word, leaf-3 flag or bytes 12-19.
enum class ProcessorMatch { Identical, FeaturesDiffer, Different };
// Same serial text with other bytes behind it. Disks without a serial (the placeholder, or
// geometry alone) are the same disk only when every byte is.
enum class DiskMatch { Identical, GeometryDiffers, Different };
enum class Verdict { Identical, SameDisk, SameProcessor, Different };

struct Comparison {
    ProcessorMatch processor = ProcessorMatch::Different;
    DiskMatch disk = DiskMatch::Different;
    Verdict verdict = Verdict::Different;
    // Either record is weak: even identical records then cannot tell such machines apart.
    bool weak = false;
    // The record's fields that differ, in record order ("features", "additional_bytes", ...).
    std::vector<std::string_view> differences;
};

Comparison CompareRecords(const hwinfo::DeviceInfoRecord& older,
                          const hwinfo::DeviceInfoRecord& newer);

std::string_view Name(ProcessorMatch match);
std::string_view Name(DiskMatch match);
std::string_view Name(Verdict verdict);

}  // namespace devicefile
