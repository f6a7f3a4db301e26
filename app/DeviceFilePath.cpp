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

std::wstring TemporaryPathFor(std::wstring_view devicePath, int attempt) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int index = attempt < 0 ? 0 : attempt % kTemporaryNameCount;
    std::wstring path(devicePath.substr(0, devicePath.size() < 3 ? 0 : devicePath.size() - 3));
    path.push_back(L'~');
    path.push_back(kDigits[index / 36]);
    path.push_back(kDigits[index % 36]);
    return path;
}
