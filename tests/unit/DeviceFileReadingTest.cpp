// The device file's text read back: the exact form, what transfer and editors do to it, and
// the faults that make it no device file.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "devicefile/DeviceFileText.h"
#include "devicefile/FileName.h"

namespace {

using devicefile::ReadDeviceFileText;
using devicefile::TextReading;

// The reader warns about these bytes before the text but faults on them inside it, as the tests
// below show.
const std::string kBom = "\xEF\xBB\xBF";
// These are the warning texts the reader must produce word for word; the tests compare whole lists
// of them in order.
const std::string kLowerCase = "lower-case hexadecimal digits";
const std::string kByteOrderMark = "a UTF-8 byte-order mark before the text";
const std::string kBlanks = "spaces or tabs other than one space between two pairs";
// Builds the line-end warning; kinds is a comma-separated list such as "CR LF, LF".
std::string LineEnds(const std::string& kinds) {
    return "line ends (" + kinds + ") between the pairs or at the end";
}

hwinfo::DeviceInfoRecord SampleRecord() {
    hwinfo::DeviceInfoRecord record{};
    // The record runs from 0xC5 up to 0xC5 + 45 = 0xF2 without wrapping.
    std::iota(record.begin(), record.end(), std::uint8_t{0xC5});  // every digit A-F and 0-9
    return record;
}

// The text with the separator after pair i replaced.
std::string WithSeparator(std::string text, std::size_t pair, const std::string& separator) {
    // In the exact form, pair i starts at 3 × i and its separator sits at 3 × i + 2. For example,
    // pair 0's separator is at 2, and pair 45 has none. A wider separator shifts everything after
    // it, so callers apply the higher pair first.
    return text.replace(3 * pair + 2, 1, separator);
}

std::string Lower(std::string text) {
    // Only A-F move to a-f, an ASCII distance of 32; digits and separators stay as they are.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c + 32) : c; });
    return text;
}

TEST(ReadDeviceFileText, TheExactFormGivesItsRecordWithoutWarnings) {
    const std::string text = FormatDeviceFileText(SampleRecord());
    const TextReading reading = ReadDeviceFileText(text);
    ASSERT_TRUE(reading.record);
    EXPECT_EQ(*reading.record, SampleRecord());
    // exact is set for the formatted text and cleared by each of the tolerated changes in the next
    // test.
    EXPECT_TRUE(reading.exact);
    EXPECT_TRUE(reading.warnings.empty());
    EXPECT_FALSE(reading.fault);
}

// Each tolerated change yields the same record, clears exact and adds one warning per kind of
// change, not per occurrence. For example, two CR LF wraps give a single line-end warning.
TEST(ReadDeviceFileText, WhatTransferDoesToTheTextIsReadWithOneWarningPerKind) {
    const std::string exact = FormatDeviceFileText(SampleRecord());
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> warnings;
    };
    // A space followed by LF counts only as a line end, yet a trailing space alone counts as
    // blanks. In the combined case the warnings come in a fixed order, and CR LF is named before
    // LF even though the LF comes first in the text.
    const Case cases[] = {
        {"lower-case digits", Lower(exact), {kLowerCase}},
        {"a byte-order mark", kBom + exact, {kByteOrderMark}},
        {"CR LF at the end", exact + "\r\n", {LineEnds("CR LF")}},
        {"LF at the end", exact + "\n", {LineEnds("LF")}},
        {"CR at the end", exact + "\r", {LineEnds("CR")}},
        {"wrapped after pairs 15 and 31",
         WithSeparator(WithSeparator(exact, 31, "\r\n"), 15, "\r\n"),
         {LineEnds("CR LF")}},
        {"a space kept before a wrap", WithSeparator(exact, 9, " \n"), {LineEnds("LF")}},
        {"two spaces", WithSeparator(exact, 0, "  "), {kBlanks}},
        {"a tab", WithSeparator(exact, 44, "\t"), {kBlanks}},
        {"a space at the end", exact + " ", {kBlanks}},
        {"all of them at once",
         kBom + Lower(WithSeparator(WithSeparator(exact, 30, "\t"), 14, "\n")) + "\r\n",
         {kByteOrderMark, kLowerCase, LineEnds("CR LF, LF"), kBlanks}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextReading reading = ReadDeviceFileText(c.text);
        // The fault text is streamed so the trace shows why no record came back.
        ASSERT_TRUE(reading.record) << reading.fault->what;
        EXPECT_EQ(*reading.record, SampleRecord());
        EXPECT_FALSE(reading.exact);
        EXPECT_EQ(reading.warnings, c.warnings);
    }
}

// A fault carries the offset of the first byte that breaks the form. For example, 45 pairs end at
// 134 = 45 × 3 - 1, and a 47th pair starts at 138, right after the 137 bytes of the exact text.
TEST(ReadDeviceFileText, AnythingElseIsAFaultAtItsFirstPosition) {
    const std::string exact = FormatDeviceFileText(SampleRecord());  // "C5 C6 C7 ..."
    std::string badDigit = exact;
    // Offset 4 is the second digit of pair 1, and offset 7 below is the second digit of pair 2.
    badDigit[4] = 'G';
    std::string nul = exact;
    nul[7] = '\0';
    struct Case {
        const char* what;
        std::string text;
        std::size_t offset;
        std::string fault;
    };
    // A cut pair gives "C5 C C7...", which faults at 3. With no separator after pair 1, C7 follows
    // C6 and its first digit at 5 is a third digit. With the BOM inside, pair 3's separator at 11
    // becomes a space followed by the mark, whose first byte at 12 faults.
    const Case cases[] = {
        {"empty", "", 0, "the text ends after 0 pairs; a device file has 46"},
        {"not a hexadecimal digit", badDigit, 4, "'G' where a hexadecimal digit belongs"},
        {"a NUL byte", nul, 7, "byte 0x00 where a hexadecimal digit belongs"},
        {"a pair cut in half", exact.substr(0, 3) + "C" + exact.substr(5), 3,
         "a pair cut in half: one digit alone"},
        {"a pair cut in half at the end", exact.substr(0, 136), 135,
         "a pair cut in half: one digit alone"},
        {"two pairs run together", WithSeparator(exact, 1, ""), 5,
         "two pairs run together: a third digit"},
        {"a comma between pairs", WithSeparator(exact, 2, ","), 8,
         "',' where a space between two pairs belongs"},
        {"45 pairs", exact.substr(0, 134), 134,
         "the text ends after 45 pairs; a device file has 46"},
        {"45 pairs and a space", exact.substr(0, 135), 135,
         "the text ends after 45 pairs; a device file has 46"},
        {"47 pairs", exact + " 00", 138, "a pair more than the 46 of a device file"},
        {"a NUL after the text", exact + std::string(1, '\0'), 137,
         "byte 0x00 after the last pair"},
        {"a space before the text", " " + exact, 0,
         "byte 0x20 (space) where a hexadecimal digit belongs"},
        {"a line end before the text", "\n" + exact, 0,
         "byte 0x0A (line end) where a hexadecimal digit belongs"},
        {"a byte-order mark inside", WithSeparator(exact, 3, " " + kBom), 12,
         "byte 0xEF where a hexadecimal digit belongs"},
        {"UTF-16",
         std::string("\xFF\xFE"
                     "C\0"
                     "5\0",
                     6),
         0, "byte 0xFF where a hexadecimal digit belongs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextReading reading = ReadDeviceFileText(c.text);
        EXPECT_FALSE(reading.record);
        ASSERT_TRUE(reading.fault);
        EXPECT_EQ(reading.fault->offset, c.offset);
        EXPECT_EQ(reading.fault->what, c.fault);
    }
}

TEST(ReadDeviceFileText, AFaultIsNamedByByteLineAndColumn) {
    const std::string exact = FormatDeviceFileText(SampleRecord());
    std::string wrapped = WithSeparator(WithSeparator(exact, 31, "\r\n"), 15, "\r\n");
    // secondLine is the zero-based offset just after the first LF, and the 'x' replaces the first
    // digit of that line's second pair.
    const std::size_t secondLine = wrapped.find('\n') + 1;
    wrapped[secondLine + 3] = 'x';
    const TextReading reading = ReadDeviceFileText(wrapped);
    ASSERT_TRUE(reading.fault);
    // The description counts bytes and columns from one, so offset secondLine + 3 is reported as
    // byte secondLine + 4, column 4.
    EXPECT_EQ(devicefile::DescribeFault(wrapped, *reading.fault),
              "byte " + std::to_string(secondLine + 4) +
                  " (line 2, column 4): 'x' where a hexadecimal digit belongs");
}

// Only a bare name of six upper-case pairs joined by hyphens, with a lower-case ".dev", gives a
// MAC. A directory before it, split by '/' or '\', is dropped. A trailing separator, other case,
// colons, five pairs or a copy suffix give nothing.
TEST(MacFromFileName, OnlyTheProgramsOwnNamesGiveAMac) {
    const struct {
        const char* path;
        const char* mac;  // null: not a MAC name
    } cases[] = {
        {"00-1A-2B-3C-4D-5E.dev", "00-1A-2B-3C-4D-5E"},
        {"/srv/inbox/customer/00-1A-2B-3C-4D-5E.dev", "00-1A-2B-3C-4D-5E"},
        {"C:\\Users\\a\\00-1A-2B-3C-4D-5E.dev", "00-1A-2B-3C-4D-5E"},
        {"00-1a-2b-3c-4d-5e.dev", nullptr},
        {"00-1A-2B-3C-4D-5E.DEV", nullptr},
        {"00-1A-2B-3C-4D-5E (1).dev", nullptr},
        {"00:1A:2B:3C:4D:5E.dev", nullptr},
        {"00-1A-2B-3C-4D.dev", nullptr},
        {"00-1A-2B-3C-4D-5E.dev/", nullptr},
        {"fingerprint.dev", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<std::string> mac = devicefile::MacFromFileName(c.path);
        if (c.mac) {
            EXPECT_EQ(mac, c.mac);
        } else {
            EXPECT_FALSE(mac);
        }
    }
}

}  // namespace
