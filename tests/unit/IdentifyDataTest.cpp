/*
 * Tests how CHWInfoEngine::AcceptIdentifyData judges a drive's IDENTIFY words and fills its
 * disk-ID block of 20 serial bytes followed by six geometry bytes, and how ExtractIdentifyText
 * turns a range of words into characters. An accepted drive returns 1 and writes the block. A
 * rejected or missing drive returns 0 and leaves the block all zero. Each IdentifySector is given
 * a configuration word, a serial and optionally heads and sectors per track, and Words() turns it
 * into the words.
 */
#include <gtest/gtest.h>

#include "hwinfo/HWInfoEngine.h"
#include "tests/sim/IdentifySector.h"

namespace {

using sim::IdentifySector;

std::string SerialText(const CHWInfoEngine& engine) {
    return std::string(engine.DiskId().begin(), engine.DiskId().begin() + 20);
}

std::string Geometry(const CHWInfoEngine& engine) {
    return std::string(engine.DiskId().begin() + 20, engine.DiskId().end());
}

// Taken together, the cases accept a configuration word with 0x0040 set and 0x0080 clear, whatever
// its other bits, and then a serial whose first or twentieth character is a letter or digit.
// Spaces on either side are kept, and a short serial is padded with NULs.
TEST(AcceptIdentifyData, JudgesTheDrive) {
    const struct {
        const char* name;
        IdentifySector sector;
        bool accepted;
        std::string storedSerial;  // all 20 bytes when accepted
    } cases[] = {
        {"left-justified", {0x0040, "WD-123              "}, true, "WD-123              "},
        {"right-justified", {0x0040, "            S1X2Y3Z4"}, true, "            S1X2Y3Z4"},
        {"short, zero behind", {0x0040, "ABC"}, true, std::string("ABC\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20)},
        {"twenty characters", {0x0040, "0123456789ABCDEFGHIJ"}, true, "0123456789ABCDEFGHIJ"},
        {"twenty spaces", {0x0040, std::string(20, ' ')}, false, ""},
        {"punctuation at both ends", {0x0040, "-ABC-DEF-GHI-JKL-MN-"}, false, ""},
        {"first word's high byte zero", {0x0040, std::string("\0XYZ", 4)}, false, ""},
        {"removable", {0x0080, "WD-123"}, false, ""},
        {"fixed and removable", {0x00C0, "WD-123"}, false, ""},
        {"neither bit", {0x0000, "WD-123"}, false, ""},
        {"other configuration bits", {0x0C5A, "WD-123"}, true, std::string("WD-123\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20)},
        {"high bytes are not alphanumeric", {0x0040, "\xC4\xD6" + std::string(17, ' ') + "\xE9"}, false, ""},
        // 19 characters: index 19 is the terminator, so only the first character decides.
        {"19 characters, blank first", {0x0040, " " + std::string(17, 'A') + "B"}, false, ""},
        // Shorter still: index 19 lies behind the terminator and reads as zero.
        {"short, blank first", {0x0040, " A"}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CHWInfoEngine engine;
        const hwinfo::IdentifyData words = c.sector.Words();
        EXPECT_EQ(engine.AcceptIdentifyData(&words), c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_EQ(SerialText(engine), c.storedSerial);
        } else {
            // A rejected drive leaves no partial write: the block still equals a value-initialized
            // one.
            EXPECT_EQ(engine.DiskId(), hwinfo::DiskIdBlock{});
        }
    }
}

TEST(AcceptIdentifyData, RejectsMissingData) {
    CHWInfoEngine engine;
    EXPECT_EQ(engine.AcceptIdentifyData(nullptr), 0);
    EXPECT_EQ(engine.DiskId(), hwinfo::DiskIdBlock{});
}

// Heads are stored twice as big-endian 16-bit values, followed by sectors per track, so 16 heads
// and 63 sectors give 00 10 00 10 00 3F.
TEST(AcceptIdentifyData, GeometryIsHeadsTwiceThenSectorsBigEndian) {
    const struct {
        std::uint16_t heads, sectors;
        std::string bytes;
    } cases[] = {
        {16, 63, std::string("\x00\x10\x00\x10\x00\x3F", 6)},
        {0x1234, 0xABCD, "\x12\x34\x12\x34\xAB\xCD"},
    };
    for (const auto& c : cases) {
        CHWInfoEngine engine;
        IdentifySector sector;
        sector.heads = c.heads;
        sector.sectorsPerTrack = c.sectors;
        const hwinfo::IdentifyData words = sector.Words();
        ASSERT_EQ(engine.AcceptIdentifyData(&words), 1);
        EXPECT_EQ(Geometry(engine), c.bytes);
    }
}

// The elements of IdentifyData are wider than 16 bits. Setting every upper half to ones still
// gives acceptance and clean bytes, so only the low 16 bits of each element are read.
TEST(AcceptIdentifyData, UsesOnlyTheLowSixteenBitsOfEachValue) {
    hwinfo::IdentifyData words = IdentifySector{0x0040, "SN42", 16, 63}.Words();
    for (auto& word : words) word |= 0xFFFF0000u;
    words[0] = 0xFFFF0040u;  // bit 7 clear in the low word only
    CHWInfoEngine engine;
    ASSERT_EQ(engine.AcceptIdentifyData(&words), 1);
    // Read as a C string, the block stops at the NUL after SN42, which shows that the upper halves
    // never became characters.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine.DiskId().data())), "SN42");
    EXPECT_EQ(Geometry(engine), std::string("\x00\x10\x00\x10\x00\x3F", 6));
}

// The second serial overwrites only XYZ and one NUL, and bytes 4 to 11 keep EFGHIJKL from the
// first drive, so the serial area is not cleared between drives.
TEST(AcceptIdentifyData, ALaterShorterSerialLeavesTheEarlierTail) {
    CHWInfoEngine engine;
    const hwinfo::IdentifyData longer = IdentifySector{0x0040, "ABCDEFGHIJKL"}.Words();
    const hwinfo::IdentifyData shorter = IdentifySector{0x0040, "XYZ"}.Words();
    ASSERT_EQ(engine.AcceptIdentifyData(&longer), 1);
    ASSERT_EQ(engine.AcceptIdentifyData(&shorter), 1);
    EXPECT_EQ(SerialText(engine), std::string("XYZ\0EFGHIJKL\0\0\0\0\0\0\0\0", 20));
}

// Each word gives its high byte and then its low byte, and zero bytes are kept: 0x4142 and 0x0043
// give A, B, NUL, C. A start after the end gives nothing, an end past word 255 is cut at 255, and
// a negative start is raised to 0.
TEST(ExtractIdentifyText, TakesHighByteFirstAndStaysInsideTheWords) {
    hwinfo::IdentifyData words{};
    words[0] = 0x4142;
    words[1] = 0x0043;
    words[255] = 0x5A59;
    EXPECT_EQ(CHWInfoEngine::ExtractIdentifyText(words, 0, 1), std::string("AB\0C", 4));
    EXPECT_EQ(CHWInfoEngine::ExtractIdentifyText(words, 10, 9), "");
    EXPECT_EQ(CHWInfoEngine::ExtractIdentifyText(words, 255, 300), "ZY");
    EXPECT_EQ(CHWInfoEngine::ExtractIdentifyText(words, -5, 0), "AB");
}

}  // namespace
