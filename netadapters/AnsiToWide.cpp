/*
 * Converts a code-page string to UTF-16 in two passes, first measuring and then converting.
 */
#include "netadapters/AnsiToWide.h"

#include "netadapters/CodePage.h"

std::optional<std::u16string> AnsiToWide(const char* text) {
    if (text == nullptr) return std::nullopt;
    // The size query counts the terminator, so even "" needs 1.
    const int needed = netadapters::AnsiToUtf16Raw(text, nullptr, 0);
    if (needed <= 0) return std::nullopt;

    std::u16string wide(static_cast<std::size_t>(needed), u'\0');
    const int written = netadapters::AnsiToUtf16Raw(text, wide.data(), needed);
    if (written <= 0 || written > needed) return std::nullopt;
    // The count includes the terminator that came with the text.
    wide.resize(static_cast<std::size_t>(written));
    // The string is cut at the first NUL, so the result never carries the terminator.
    if (const auto end = wide.find(u'\0'); end != std::u16string::npos) wide.resize(end);
    return wide;
}
