/*
 * Checks FormatDeviceFileText and CollectDeviceInfo. FormatDeviceFileText writes a 46-byte record
 * as upper-case hexadecimal pairs separated by single spaces, with nothing after the last pair.
 * CollectDeviceInfo fills a caller's buffer with such a record on a simulated machine, and its
 * tests read the sim::Machine journal to see whether any reading engine ran.
 */
#include "devicefile/DeviceFileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "app/CollectDeviceInfo.h"
#include "tests/sim/SimMachine.h"

namespace {

TEST(DeviceFileText, ZeroRecordIsFortySixPairsOfZeros) {
    const std::string text = FormatDeviceFileText(hwinfo::DeviceInfoRecord{});
    std::string expected = "00";
    for (int i = 1; i < 46; ++i) expected += " 00";
    EXPECT_EQ(text, expected);
    // The text is 46 pairs of two digits plus 45 spaces: 92 + 45 = 137.
    EXPECT_EQ(text.size(), 137u);
}

TEST(DeviceFileText, EveryByteIsTwoUpperCaseDigitsAtItsOffset) {
    hwinfo::DeviceInfoRecord record{};
    std::iota(record.begin(), record.end(), std::uint8_t{0xD2});  // wraps through 0xFF to 0x00
    // The first three bytes are overwritten to cover a leading zero digit, a mix of letters, and
    // the top value.
    record[0] = 0x0A;
    record[1] = 0xAB;
    record[2] = 0xFF;

    const std::string text = FormatDeviceFileText(record);
    ASSERT_EQ(text.size(), kDeviceFileTextSize);
    EXPECT_EQ(text.substr(0, 9), "0A AB FF ");
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < record.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "byte " << i);
        // Byte i's high nibble sits at 3 × i, its low nibble at 3 × i + 1, and the space after it
        // at 3 × i + 2.
        EXPECT_EQ(text[3 * i], kDigits[record[i] >> 4]);
        EXPECT_EQ(text[3 * i + 1], kDigits[record[i] & 0xF]);
        if (i < 45) {
            EXPECT_EQ(text[3 * i + 2], ' ');
        }
    }
    EXPECT_EQ(text.substr(135), "FF");  // 0xD2 + 45 wraps to 0xFF; nothing follows it
}

bool AllBytesAre(const std::vector<std::uint8_t>& bytes, std::size_t from, std::uint8_t value) {
    return std::all_of(bytes.begin() + from, bytes.end(), [value](auto b) { return b == value; });
}

TEST(CollectDeviceInfo, RefusesASmallBufferWithoutRunningAnEngine) {
    sim::Machine machine;
    std::vector<std::uint8_t> record(46, 0xEE);

    // A buffer shorter than 46 bytes, or a negative size, returns 0 before any engine runs: the
    // journal stays empty and no byte is written.
    EXPECT_EQ(CollectDeviceInfo(record.data(), 45), 0);
    EXPECT_EQ(CollectDeviceInfo(record.data(), -1), 0);
    EXPECT_TRUE(machine.journal.empty());
    EXPECT_TRUE(AllBytesAre(record, 0, 0xEE));
}

TEST(CollectDeviceInfo, WritesFortySixBytesAndNothingBehindThem) {
    sim::Machine machine;  // no disks at all: the placeholder road, which always delivers
    std::vector<std::uint8_t> record(64, 0xEE);

    EXPECT_EQ(CollectDeviceInfo(record.data(), 64), 1);
    EXPECT_EQ(std::string(record.begin() + 20, record.begin() + 25), std::string("SCSI\0", 5));
    // The 64-byte buffer is larger than needed, and the bytes from 46 on keep their fill, so only
    // the record's 46 bytes are written.
    EXPECT_TRUE(AllBytesAre(record, 46, 0xEE));
}

}  // namespace
