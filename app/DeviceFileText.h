#pragma once

#include <string>

#include "hwinfo/DeviceInfoRecord.h"

// The device file's contents: each record byte as two upper-case hexadecimal digits,
// single spaces between the pairs, nothing after the last one.
inline constexpr std::size_t kDeviceFileTextSize = 3 * hwinfo::kDeviceInfoRecordSize - 1;

std::string FormatDeviceFileText(const hwinfo::DeviceInfoRecord& record);
