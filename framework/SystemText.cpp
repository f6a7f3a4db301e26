/*
 * Converts between UTF-16 and the system ANSI code page in two passes of the Win32 conversion
 * calls: the first measures the result, the second fills a buffer of exactly that size.
 */
#include "framework/SystemText.h"

#include <windows.h>

#include <climits>

std::string ToSystemCodePage(std::wstring_view text) {
    // Empty input returns empty without a system call. The bound keeps the length inside an int,
    // with room for a double-byte code page that gives two bytes per unit.
    if (text.empty() || text.size() > INT_MAX / 2) return {};
    const int units = static_cast<int>(text.size());
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    // A failed measure gives an empty result, the same as empty input.
    if (bytes <= 0) return {};
    std::string converted(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), units, converted.data(), bytes, nullptr, nullptr);
    return converted;
}

std::wstring FromSystemCodePage(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const int bytes = static_cast<int>(text.size());
    const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), bytes, nullptr, 0);
    if (units <= 0) return {};
    std::wstring converted(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), bytes, converted.data(), units);
    return converted;
}
