/*
 * Checks StringTableEntry on byte blocks that Block builds, each entry a 16-bit little-endian unit
 * count followed by that many little-endian UTF-16 units. One test reads entries out of a full
 * block of kStringsPerBlock entries; the other feeds cut or overclaiming blocks and expects an
 * empty result each time.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/StringTable.h"

namespace {

// A block as the resource compiler lays it out: entries 0 to 15, each a length and its units.
std::vector<std::uint8_t> Block(const std::vector<std::u16string>& texts) {
    std::vector<std::uint8_t> block;
    for (const std::u16string& text : texts) {
        // The count goes low byte first, so u"Varnol" starts with the bytes 6, 0.
        block.push_back(static_cast<std::uint8_t>(text.size()));
        block.push_back(static_cast<std::uint8_t>(text.size() >> 8));
        for (const char16_t unit : text) {
            block.push_back(static_cast<std::uint8_t>(unit));
            block.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    return block;
}

TEST(StringTableEntry, FindsEachEntryBehindTheOnesBeforeIt) {
    // Entries left empty are written as a zero count with no units, so entry 15 lies behind entry
    // 1 and thirteen two-byte zero counts.
    std::vector<std::u16string> texts(kStringsPerBlock);
    texts[0] = u"Varnol";
    texts[1] = u"关于 Varnol(&A)...";
    texts[15] = u"last";
    const std::vector<std::uint8_t> block = Block(texts);
    EXPECT_EQ(StringTableEntry(block, 0), L"Varnol");
    EXPECT_EQ(StringTableEntry(block, 1), L"关于 Varnol(&A)...");
    EXPECT_EQ(StringTableEntry(block, 2), L"");
    EXPECT_EQ(StringTableEntry(block, 15), L"last");
    // Index 16 is one past the last entry of a block.
    EXPECT_EQ(StringTableEntry(block, 16), L"");
}

// A block cut short or claiming more than it holds never reads past its end.
TEST(StringTableEntry, ATruncatedOrLyingBlockGivesNothing) {
    const std::vector<std::uint8_t> whole = Block({u"abc", u"de"});
    const struct {
        std::vector<std::uint8_t> block;
        unsigned index;
    } cases[] = {
        {{}, 0},
        {{3}, 0},
        {std::vector<std::uint8_t>(whole.begin(), whole.begin() + 7), 0},
        {std::vector<std::uint8_t>(whole.begin(), whole.end() - 1), 1},
        {whole, 2},
        {{0xFF, 0xFF, 'a', 0}, 0},
        {{0, 0, 0xFF, 0x7F}, 1},
    };
    for (const auto& c : cases) {
        // The case's position in the array names the failing case.
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(StringTableEntry(c.block, c.index), L"");
    }
}

}  // namespace
