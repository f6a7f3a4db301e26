#pragma once

#include <string_view>

#include "hwinfo/DeviceInfoRecord.h"

namespace hwinfo {

// ASCII digits and letters only; no byte from 0x80 up counts, whatever the code page.
constexpr bool IsAsciiAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A disk serial of at most 20 characters is taken when its first character, or else its
// twentieth, is a letter or digit: serials padded on either side pass, blank or punctuation
// at both ends does not. A shorter text has nothing at index 19.
constexpr bool PassesSerialCharacterTest(std::string_view serial) {
    return !serial.empty() &&
           (IsAsciiAlphanumeric(serial[0]) ||
            (serial.size() >= kSerialTextSize && IsAsciiAlphanumeric(serial[kSerialTextSize - 1])));
}

}  // namespace hwinfo
