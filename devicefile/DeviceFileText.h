#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hwinfo/DeviceInfoRecord.h"

// The device file's contents: each record byte as two upper-case hexadecimal digits,
// single spaces between the pairs, nothing after the last one.
inline constexpr std::size_t kDeviceFileTextSize = 3 * hwinfo::kDeviceInfoRecordSize - 1;

std::string FormatDeviceFileText(const hwinfo::DeviceInfoRecord& record);

namespace devicefile {

// Where a text stops being a device file: a zero-based byte offset and what was found there.
struct TextFault {
    std::size_t offset = 0;
    std::string what;
};

// A text is read when it is the exact form or differs from it only as mail, chat programs
// and editors change text on the way: lower-case digits, a UTF-8 byte-order mark, line ends,
// runs of spaces or tabs between the pairs. Each kind of difference gives one warning.
// Anything else is a fault; nothing is guessed.
struct TextReading {
    std::optional<hwinfo::DeviceInfoRecord> record;  // absent when the text was rejected
    bool exact = false;
    std::vector<std::string> warnings;
    std::optional<TextFault> fault;
};

TextReading ReadDeviceFileText(std::string_view text);

// "byte N (line L, column C): what", counted from 1, for people.
std::string DescribeFault(std::string_view text, const TextFault& fault);

}  // namespace devicefile
