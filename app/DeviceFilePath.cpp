/*
 * Builds the device file's path from a directory and a MAC string, and derives sibling names of
 * the same length for temporaries and backups by replacing the trailing "dev" with a tilde and two
 * base-36 characters. The search pattern and the matcher both start from attempt 0's name, so they
 * share TemporaryPathFor's prefix.
 */
#include "app/DeviceFilePath.h"

std::wstring ModuleDirectoryOf(std::wstring_view modulePath) {
    const std::size_t slash = modulePath.rfind(L'\\');
    if (slash == std::wstring_view::npos) return std::wstring(modulePath);
    return std::wstring(modulePath.substr(0, slash + 1));
}

std::wstring DeviceFilePath(std::wstring_view directory, std::wstring_view mac) {
    std::wstring path;
    path.reserve(directory.size() + mac.size() + 4);
    path.append(directory).append(mac).append(L".dev");
    return path;
}

namespace {

constexpr std::wstring_view kDigits = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

std::wstring TemporaryPathFor(std::wstring_view devicePath, int attempt) {
    // Negative attempts use index 0 and larger ones wrap, so attempt 1296 yields the same name as
    // attempt 0.
    const int index = attempt < 0 ? 0 : attempt % kTemporaryNameCount;
    std::wstring path(devicePath.substr(0, devicePath.size() < 3 ? 0 : devicePath.size() - 3));
    path.push_back(L'~');
    // Index 37 appends "~11" (37 / 36 = 1, 37 % 36 = 1), so "x.dev" becomes "x.~11".
    path.push_back(kDigits[index / 36]);
    path.push_back(kDigits[index % 36]);
    return path;
}

std::wstring BackupPathFor(std::wstring_view devicePath, int index) {
    std::wstring path = TemporaryPathFor(devicePath, 0);
    path[path.size() - 2] = L'~';
    // Index 0, or one out of range, gives "x.~~~"; index 1 gives "x.~~0" and index 36 gives
    // "x.~~Z".
    path.back() = index <= 0 || index >= kBackupNameCount ? L'~' : kDigits[index - 1];
    return path;
}

std::wstring TemporarySearchPatternFor(std::wstring_view devicePath) {
    std::wstring pattern = TemporaryPathFor(devicePath, 0);
    pattern.resize(pattern.size() - 2);
    pattern.push_back(L'*');
    return pattern;
}

bool IsTemporaryPathOf(std::wstring_view devicePath, std::wstring_view candidatePath) {
    const std::wstring first = TemporaryPathFor(devicePath, 0);
    if (candidatePath.size() != first.size()) return false;
    const std::size_t digits = first.size() - 2;
    return candidatePath.substr(0, digits) == std::wstring_view(first).substr(0, digits) &&
           kDigits.find(candidatePath[digits]) != std::wstring_view::npos &&
           kDigits.find(candidatePath[digits + 1]) != std::wstring_view::npos;
}
