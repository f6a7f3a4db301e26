/*
 * Reads one text out of a raw string-table block by walking over the length-prefixed entries that
 * come before it.
 */
#include "framework/StringTable.h"

namespace {

std::uint16_t UnitAt(std::span<const std::uint8_t> block, std::size_t offset) {
    // The value is little-endian: the low byte comes first.
    return static_cast<std::uint16_t>(block[offset] | (block[offset + 1] << 8));
}

}  // namespace

std::wstring StringTableEntry(std::span<const std::uint8_t> block, unsigned index) {
    if (index >= kStringsPerBlock) return {};
    std::size_t offset = 0;
    for (unsigned entry = 0;; ++entry) {
        if (block.size() < 2 || offset > block.size() - 2) return {};
        const std::size_t length = UnitAt(block, offset);
        offset += 2;
        // The check divides instead of multiplying, so a large length cannot overflow. Example:
        // with 10 bytes left, at most 5 units are allowed.
        if (length > (block.size() - offset) / 2) return {};
        if (entry == index) {
            std::wstring text(length, L'\0');
            for (std::size_t i = 0; i < length; ++i)
                text[i] = static_cast<wchar_t>(UnitAt(block, offset + 2 * i));
            return text;
        }
        offset += 2 * length;
    }
}
