#pragma once

namespace hwinfo {

// ASCII digits and letters only; no byte from 0x80 up counts, whatever the code page.
constexpr bool IsAsciiAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace hwinfo
