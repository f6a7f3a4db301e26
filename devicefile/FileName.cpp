/*
 * Takes the last path component and returns its first 17 characters when it is a MAC-style name
 * followed by ".dev".
 */
#include "devicefile/FileName.h"

namespace devicefile {

std::optional<std::string> MacFromFileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    constexpr std::string_view kExtension = ".dev";
    constexpr std::size_t kMacLength = 17;
    if (name.size() != kMacLength + kExtension.size() || !name.ends_with(kExtension)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kMacLength; ++i) {
        const char c = name[i];
        const bool upperHex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        // Positions 2, 5, 8, 11 and 14 (i % 3 == 2) must be '-', and every other position an
        // upper-case hex digit, so "0a-..." is refused.
        if (i % 3 == 2 ? c != '-' : !upperHex) return std::nullopt;
    }
    return std::string(name.substr(0, kMacLength));
}

}  // namespace devicefile
