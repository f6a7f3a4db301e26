#pragma once

#include <string>
#include <vector>

#include "hwinfo/DeviceInfoRecord.h"
#include "varnol-read/FileReport.h"

// One record and every file that holds it.
struct RecordGroup {
    hwinfo::DeviceInfoRecord record{};
    std::vector<std::string> names;
    bool strong = false;
};

struct Grouping {
    // Records found under more than one file name: one machine's adapters, or machines that
    // cannot be told apart.
    std::vector<RecordGroup> groups;
    std::vector<FileReport> rejected;
};

// Files as named, and the "*.dev" files anywhere below the folders named.
Grouping GroupRecords(const std::vector<std::string>& paths);
