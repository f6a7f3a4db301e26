#include <windows.h>

#include <string>

#include "hwinfo/device/Aspi.h"

namespace hwinfo::device {

namespace {

// The system's own ASPI layer, by its full path: WNASPI32.DLL is no known DLL, so a file of
// that name beside the program would otherwise be loaded in its place.
HMODULE LoadSystemAspiLayer() {
    char directory[MAX_PATH];
    const UINT length = GetSystemDirectoryA(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::string path(directory, length);
    if (path.back() != '\\') path += '\\';
    path += "WNASPI32.DLL";
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

// Loaded once and never freed; a later load of the same path finds the layer loaded.
std::optional<AspiEntryPoints> LoadAspiLayer() {
    HMODULE module = LoadSystemAspiLayer();
    if (module == nullptr) return std::nullopt;

    const FARPROC getSupportInfo = GetProcAddress(module, "GetASPI32SupportInfo");
    const FARPROC sendCommand = GetProcAddress(module, "SendASPI32Command");
    if (getSupportInfo == nullptr || sendCommand == nullptr) return std::nullopt;

    // Both entry points use the C calling convention, the default for these pointers.
    return AspiEntryPoints{
        reinterpret_cast<std::uint32_t (*)()>(reinterpret_cast<void (*)()>(getSupportInfo)),
        reinterpret_cast<std::uint32_t (*)(void*)>(reinterpret_cast<void (*)()>(sendCommand)),
    };
}

}  // namespace hwinfo::device
