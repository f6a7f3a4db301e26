/*
 * Writes each record byte as two upper-case hex digits with single spaces between pairs, into a
 * string reserved at the final length.
 */
#include "devicefile/DeviceFileText.h"

#include <cstdint>

std::string FormatDeviceFileText(const hwinfo::DeviceInfoRecord& record) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(kDeviceFileTextSize);
    for (std::uint8_t byte : record) {
        if (!text.empty()) text.push_back(' ');
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}
