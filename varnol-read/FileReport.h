#pragma once

#include <optional>
#include <string>
#include <vector>

#include "devicefile/RecordFacts.h"
#include "hwinfo/DeviceInfoRecord.h"

// Everything the reader says of one file.
struct FileReport {
    std::string file;  // as named on the command line or found in a folder; "-" for standard input
    std::optional<std::string> mac;
    std::vector<std::string> warnings;
    std::optional<std::string> error;  // a rejected file has no facts
    bool exact = false;
    std::optional<hwinfo::DeviceInfoRecord> record;
    devicefile::RecordFacts facts;
};

struct FileContents {
    std::string bytes;
    std::optional<std::string> error;
};

// The bytes of the file, or of standard input for "-". A file of more than 64 KiB is no
// device file and is not read further.
FileContents ReadFileContents(const std::string& file);

// Reads the file and everything its name, text and record say.
FileReport ReadFileReport(const std::string& file);
