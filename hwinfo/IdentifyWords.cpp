/*
 * Rebuilds IdentifyData from the little-endian byte pairs of a device answer.
 */
#include "hwinfo/IdentifyWords.h"

#include "hwinfo/ByteLayout.h"

namespace hwinfo {

IdentifyData WidenIdentifyWords(std::span<const std::uint8_t> answer, std::size_t base) {
    IdentifyData words{};
    if (base > answer.size()) return words;
    // The loop stops once word k's two bytes no longer fit behind base, leaving that word and
    // every later one 0.
    for (std::size_t k = 0; k < words.size() && FieldFits(answer.size() - base, 2 * k, 2); ++k) {
        const std::size_t offset = base + 2 * k;
        // Example: bytes 0x34 then 0x12 give word 0x1234.
        words[k] = static_cast<std::uint32_t>(answer[offset]) |
                   static_cast<std::uint32_t>(answer[offset + 1]) << 8;
    }
    return words;
}

}  // namespace hwinfo
