#include "framework/SystemLibraries.h"

#include <commctrl.h>

#include <string>

#include "framework/WindowsFamily.h"

HMODULE LoadSystemLibrary(const char* name) {
    char directory[MAX_PATH];
    const UINT length = GetSystemDirectoryA(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::string path(directory, length);
    if (path.back() != '\\') path += '\\';
    path += name;
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void KeepDllSearchToTheSystem() {
    // Not on the 9x road: where the system emulates it (Wine's Windows 98 mode), a VxD is
    // loaded as a DLL by name, from the directories that this setting would close.
    if (RunsOnWindowsNT()) {
        using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
        HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
        const auto setDefaultDllDirectories =
            reinterpret_cast<SetDefaultDllDirectoriesFunction>(reinterpret_cast<void*>(
                kernel ? GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr));
        if (setDefaultDllDirectories) setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    // The theme library, which the window manager and the common controls load by name, and the
    // drawing library that it loads by name in turn. Never freed: the system keeps using them.
    for (const char* name : {"uxtheme.dll", "msimg32.dll"}) LoadSystemLibrary(name);
}

bool InitCommonControlsAtRunTime(DWORD classes) {
    HMODULE controls =
        RunsOnWindowsNT() ? LoadLibraryA("COMCTL32.DLL") : LoadSystemLibrary("COMCTL32.DLL");
    const auto initCommonControlsEx =
        reinterpret_cast<decltype(&InitCommonControlsEx)>(reinterpret_cast<void*>(
            controls ? GetProcAddress(controls, "InitCommonControlsEx") : nullptr));
    if (initCommonControlsEx == nullptr) return false;
    INITCOMMONCONTROLSEX parameters{};
    parameters.dwSize = sizeof(parameters);
    parameters.dwICC = classes;
    return initCommonControlsEx(&parameters) != FALSE;
}
