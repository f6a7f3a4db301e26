#include <windows.h>

#include "framework/SystemLibraries.h"
#include "hwinfo/device/Aspi.h"

namespace hwinfo::device {

// Loaded once and never freed; a later load of the same path finds the layer loaded.
std::optional<AspiEntryPoints> LoadAspiLayer() {
    HMODULE module = LoadSystemLibrary("WNASPI32.DLL");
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
