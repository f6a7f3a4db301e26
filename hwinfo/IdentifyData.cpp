/*
 * Turns an ATA IDENTIFY word array into the engine's disk block. ExtractIdentifyText unpacks words
 * into text, high byte first. AcceptIdentifyData applies it to words 10 to 19, then writes that
 * serial and the heads and sectors-per-track words into m_diskIdBlock. It does so only when the
 * drive reports fixed and not removable and the serial passes the character test.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/TextRules.h"

namespace {

constexpr int kSerialFirstWord = 10;
constexpr int kSerialLastWord = 19;
constexpr int kHeadsWord = 3;
constexpr int kSectorsPerTrackWord = 6;
constexpr std::uint32_t kRemovableBit = 0x80;
constexpr std::uint32_t kFixedBit = 0x40;

}  // namespace

std::string CHWInfoEngine::ExtractIdentifyText(const hwinfo::IdentifyData& words, int first,
                                               int last) {
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(words.size()) - 1);
    std::string text;
    for (int index = first; index <= last; ++index) {
        // Each word yields its high byte, then its low byte, so word 0x4142 gives "AB".
        text.push_back(static_cast<char>((words[index] >> 8) & 0xFF));
        text.push_back(static_cast<char>(words[index] & 0xFF));
    }
    return text;
}

int CHWInfoEngine::AcceptIdentifyData(const hwinfo::IdentifyData* data) {
    if (data == nullptr) return 0;
    const hwinfo::IdentifyData& words = *data;

    // Example: configuration word 0x0040 counts as fixed, while 0x00C0 also has the removable bit
    // and is refused.
    const bool fixed = (words[0] & kFixedBit) != 0 && (words[0] & kRemovableBit) == 0;

    const std::string extracted = ExtractIdentifyText(words, kSerialFirstWord, kSerialLastWord);
    const std::string_view serial(
        extracted.c_str(), std::min(std::strlen(extracted.c_str()), hwinfo::kSerialTextSize));
    if (serial.empty() || !fixed || !hwinfo::PassesSerialCharacterTest(serial)) return 0;

    // A shorter text is followed by its NUL; the bytes behind that stay as they were.
    std::copy(serial.begin(), serial.end(), m_diskIdBlock.begin());
    if (serial.size() < hwinfo::kSerialTextSize) m_diskIdBlock[serial.size()] = 0;

    // Only the low 16 bits of each geometry word are kept.
    const auto heads = static_cast<std::uint16_t>(words[kHeadsWord]);
    const auto sectors = static_cast<std::uint16_t>(words[kSectorsPerTrackWord]);
    // Bytes are stored high byte first: heads twice, then sectors per track. For example, 16 heads
    // and 63 sectors give 00 10 00 10 00 3F.
    const std::array<std::uint8_t, hwinfo::kAdditionalBytesSize> geometry = {
        static_cast<std::uint8_t>(heads >> 8),   static_cast<std::uint8_t>(heads),
        static_cast<std::uint8_t>(heads >> 8),   static_cast<std::uint8_t>(heads),
        static_cast<std::uint8_t>(sectors >> 8), static_cast<std::uint8_t>(sectors),
    };
    std::copy(geometry.begin(), geometry.end(),
              m_diskIdBlock.begin() + hwinfo::kAdditionalBytesOffset);
    return 1;
}
