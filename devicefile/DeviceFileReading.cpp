/*
 * Parses the text form of a device file back into a record. Departures from the exact form, such
 * as a UTF-8 byte-order mark, lower-case digits, or other blanks and line ends between pairs, are
 * accepted as warnings, while parsing stops at the first real fault and records its byte offset.
 * ReadDeviceFileText walks the text one pair and one separator run at a time and notes each
 * departure in a Differences value, which becomes warning sentences at the end. DescribeFault
 * turns a fault's offset into a line and column for display.
 */
#include <cstdint>

#include "devicefile/DeviceFileText.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Returns -1 for any character that is not a hex digit, and callers test for that with < 0.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Printable ASCII other than space is quoted as itself; anything else, such as a tab, becomes
// "byte 0x09 (tab)".
std::string Shown(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x21 && byte < 0x7F) return std::string("'") + c + "'";
    std::string shown = "byte 0x";
    shown += kDigits[byte >> 4];
    shown += kDigits[byte & 0x0F];
    if (c == ' ') shown += " (space)";
    if (c == '\t') shown += " (tab)";
    if (IsLineEnd(c)) shown += " (line end)";
    return shown;
}

// What one text did differently from the exact form, by kind.
struct Differences {
    bool byteOrderMark = false;
    bool lowerCase = false;
    bool crLf = false, lf = false, cr = false;
    bool blanks = false;

    std::vector<std::string> Warnings() const {
        std::vector<std::string> warnings;
        if (byteOrderMark) warnings.push_back("a UTF-8 byte-order mark before the text");
        if (lowerCase) warnings.push_back("lower-case hexadecimal digits");
        if (crLf || lf || cr) {
            std::string kinds;
            for (auto [seen, name] : {std::pair{crLf, "CR LF"}, {lf, "LF"}, {cr, "CR"}}) {
                if (!seen) continue;
                if (!kinds.empty()) kinds += ", ";
                kinds += name;
            }
            warnings.push_back("line ends (" + kinds + ") between the pairs or at the end");
        }
        if (blanks) warnings.push_back("spaces or tabs other than one space between two pairs");
        return warnings;
    }
};

}  // namespace

namespace devicefile {

TextReading ReadDeviceFileText(std::string_view text) {
    TextReading reading;
    // Stores the fault and returns the reading as it stands, with no record or warnings filled in.
    const auto fail = [&reading](std::size_t offset, std::string what) {
        reading.fault = TextFault{offset, std::move(what)};
        return std::move(reading);
    };

    Differences differences;
    std::size_t at = 0;
    if (text.starts_with(kUtf8ByteOrderMark)) {
        differences.byteOrderMark = true;
        at = kUtf8ByteOrderMark.size();
    }

    hwinfo::DeviceInfoRecord record{};
    const auto endsEarly = [&](std::size_t pairs) {
        return fail(at, "the text ends after " + std::to_string(pairs) +
                            " pairs; a device file has " + std::to_string(record.size()));
    };
    // An empty text, or one that holds only the byte-order mark, fails as ending after zero pairs.
    if (at == text.size()) return endsEarly(0);
    for (std::size_t pairs = 0;;) {
        const int high = HexValue(text[at]);
        if (high < 0) return fail(at, Shown(text[at]) + " where a hexadecimal digit belongs");
        // A digit followed by the end, a blank or a line end is a lone digit, reported at that
        // digit's offset.
        if (at + 1 == text.size() || IsBlank(text[at + 1]) || IsLineEnd(text[at + 1])) {
            return fail(at, "a pair cut in half: one digit alone");
        }
        const int low = HexValue(text[at + 1]);
        if (low < 0) {
            return fail(at + 1, Shown(text[at + 1]) + " where a hexadecimal digit belongs");
        }
        for (std::size_t i = at; i < at + 2; ++i) {
            if (text[i] >= 'a' && text[i] <= 'f') differences.lowerCase = true;
        }
        // For example, "3F" gives 3 << 4 | 15 = 63.
        record[pairs++] = static_cast<std::uint8_t>(high << 4 | low);
        at += 2;

        // What follows a pair: one space in the exact form, nothing after the last one.
        const std::size_t separator = at;
        // Consumes the whole run of blanks and line ends; a CR LF pair is flagged once as crLf and
        // skipped in one step.
        while (at < text.size() && (IsBlank(text[at]) || IsLineEnd(text[at]))) {
            if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
                differences.crLf = true;
                ++at;
            } else if (text[at] == '\r') {
                differences.cr = true;
            } else if (text[at] == '\n') {
                differences.lf = true;
            }
            ++at;
        }
        const std::string_view between = text.substr(separator, at - separator);
        const bool end = at == text.size();
        std::size_t blanks = 0;
        for (char c : between) blanks += IsBlank(c) ? 1 : 0;
        // The exact separator is a single space. Two blanks, any tab, or a blank after the last
        // pair sets the blanks flag, while line ends alone set only their own flags.
        if (blanks > 1 || (end && blanks > 0) || between.find('\t') != std::string_view::npos) {
            differences.blanks = true;
        }
        if (end) {
            if (pairs < record.size()) return endsEarly(pairs);
            break;
        }
        // After the record's last pair only separators may follow: a digit there means an extra
        // pair, and any other character is named.
        if (pairs == record.size()) {
            if (HexValue(text[at]) < 0) return fail(at, Shown(text[at]) + " after the last pair");
            return fail(
                at, "a pair more than the " + std::to_string(record.size()) + " of a device file");
        }
        // With no separator at all, a digit means that two pairs ran together, and any other
        // character is named.
        if (between.empty()) {
            if (HexValue(text[at]) >= 0) return fail(at, "two pairs run together: a third digit");
            return fail(at, Shown(text[at]) + " where a space between two pairs belongs");
        }
    }

    reading.record = record;
    reading.warnings = differences.Warnings();
    reading.exact = reading.warnings.empty();
    return reading;
}

std::string DescribeFault(std::string_view text, const TextFault& fault) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < fault.offset && i < text.size(); ++i) {
        const bool crOfCrLf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if ((text[i] == '\n' || text[i] == '\r') && !crOfCrLf) {
            ++line;
            column = 1;
        } else if (!crOfCrLf) {
            ++column;
        }
    }
    // Offsets are zero-based, so the byte number shown is offset + 1.
    return "byte " + std::to_string(fault.offset + 1) + " (line " + std::to_string(line) +
           ", column " + std::to_string(column) + "): " + fault.what;
}

}  // namespace devicefile
