#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Upper-case hexadecimal digits, with a space between two bytes when spaced.
std::string Hex(std::span<const std::uint8_t> bytes, bool spaced);
std::string Hex(std::string_view bytes, bool spaced);
// Each byte as the code point of the same value, in UTF-8.
std::string CodePointsOf(std::string_view bytes);
// In double quotes, printable ASCII as it is, every other byte as \xHH.
std::string Quoted(std::string_view bytes);
