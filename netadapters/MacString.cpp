/*
 * Formats address bytes as MAC text and compares such texts while ignoring ASCII letter case.
 */
#include "netadapters/MacString.h"

#include <algorithm>

namespace {

// Only ASCII a-z are folded.
wchar_t FoldAsciiLetter(wchar_t c) { return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c; }

}  // namespace

std::wstring FormatMacString(std::span<const std::uint8_t> address) {
    constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring mac;
    for (const std::uint8_t byte : address) {
        // A separator goes before every byte but the first: {0x0A, 0x1B} gives "0A-1B".
        if (!mac.empty()) mac += L'-';
        mac += kDigits[byte >> 4];
        mac += kDigits[byte & 0x0F];
    }
    return mac;
}

bool SameMacString(std::wstring_view a, std::wstring_view b) {
    // The four-iterator form makes texts of different lengths unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        return FoldAsciiLetter(x) == FoldAsciiLetter(y);
    });
}
