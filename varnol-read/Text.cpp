/*
 * Renders raw bytes for display, all through one table of upper-case hex digits for the
 * hexadecimal and escaped forms.
 */
#include "varnol-read/Text.h"

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
}

std::string Hex(std::span<const std::uint8_t> bytes, bool spaced) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        // A space goes only before the second and later bytes, so there is none at either end.
        if (spaced && !text.empty()) text.push_back(' ');
        // High nibble then low nibble, so 0xAB gives "AB".
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

std::string Hex(std::string_view bytes, bool spaced) {
    // Reading through uint8_t keeps bytes above 0x7F from going negative and indexing outside
    // kDigits.
    return Hex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
               spaced);
}

std::string CodePointsOf(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // ASCII stays one byte; any other byte becomes a two-byte UTF-8 sequence, so 0xE9 gives
        // 0xC3 0xA9.
        if (byte < 0x80) {
            text.push_back(c);
        } else {
            text.push_back(static_cast<char>(0xC0 | byte >> 6));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

std::string Quoted(std::string_view bytes) {
    std::string text = "\"";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Quote and backslash are tested first, since both are printable and would otherwise pass
        // unescaped.
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            // Control bytes, 0x7F and bytes from 0x80 up are escaped, so a newline gives \x0A.
            text += "\\x";
            text += kDigits[byte >> 4];
            text += kDigits[byte & 0x0F];
        }
    }
    return text + "\"";
}
