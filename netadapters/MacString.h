#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Upper-case hexadecimal byte pairs joined by "-"; empty for no bytes.
std::wstring FormatMacString(std::span<const std::uint8_t> address);

// Equal when only the letters A-Z and a-z are compared without regard to case.
bool SameMacString(std::wstring_view a, std::wstring_view b);
