/*
 * Converts between UTF-16 and UTF-8 with the Win32 conversion functions and writes result lines to
 * standard output; each conversion first measures its output, then converts into a buffer of
 * exactly that size.
 */
#include "tests/e2e/driver/Output.h"

#include <windows.h>

namespace driver {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    // A failed measurement returns 0, which gives an empty string rather than a negative length.
    std::string out(size > 0 ? size : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(size > 0 ? size : 0, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

void Line(const std::string& text) {
    const std::string line = text + "\n";
    DWORD written = 0;
    // The bytes go out unchanged; the count written is not checked.
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
}

// Key and value are joined by one space, the value encoded as UTF-8.
void Line(const std::string& key, const std::wstring& value) { Line(key + " " + Utf8(value)); }

}  // namespace driver
