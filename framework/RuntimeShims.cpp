// The statically linked runtime (the C library's extras, libgcc's threads and unwinder)
// calls a few wide-character functions that the 9x family has only as stubs that fail.
// Defining their import slots here sends those calls to the ANSI twins there; on the NT
// family they reach the wide function itself, looked up at run time.
#include <windows.h>

namespace {

// Usable before any static constructor has run: the runtime calls in that early.
bool OnWindowsNT() { return (GetVersion() & 0x80000000u) == 0; }

template <typename Function>
Function KernelFunction(const char* name) {
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(kernel ? GetProcAddress(kernel, name) : nullptr));
}

// The name in the system code page; false when it does not fit the buffer.
bool ToAnsi(LPCWSTR name, char (&buffer)[MAX_PATH]) {
    return WideCharToMultiByte(CP_ACP, 0, name, -1, buffer, MAX_PATH, nullptr, nullptr) > 0;
}

HANDLE WINAPI CreateSemaphoreShim(LPSECURITY_ATTRIBUTES security, LONG initial, LONG maximum,
                                  LPCWSTR name) {
    if (OnWindowsNT()) {
        const auto wide = KernelFunction<decltype(&CreateSemaphoreW)>("CreateSemaphoreW");
        return wide ? wide(security, initial, maximum, name) : nullptr;
    }
    char ansi[MAX_PATH];
    if (name && !ToAnsi(name, ansi)) return nullptr;
    return CreateSemaphoreA(security, initial, maximum, name ? ansi : nullptr);
}

HMODULE WINAPI GetModuleHandleShim(LPCWSTR name) {
    if (OnWindowsNT()) {
        const auto wide = KernelFunction<decltype(&GetModuleHandleW)>("GetModuleHandleW");
        return wide ? wide(name) : nullptr;
    }
    char ansi[MAX_PATH];
    if (name && !ToAnsi(name, ansi)) return nullptr;
    return GetModuleHandleA(name ? ansi : nullptr);
}

HMODULE WINAPI LoadLibraryShim(LPCWSTR name) {
    if (OnWindowsNT()) {
        const auto wide = KernelFunction<decltype(&LoadLibraryW)>("LoadLibraryW");
        return wide ? wide(name) : nullptr;
    }
    char ansi[MAX_PATH];
    if (name == nullptr || !ToAnsi(name, ansi)) return nullptr;
    return LoadLibraryA(ansi);
}

}  // namespace

extern "C" {
decltype(&CreateSemaphoreW) varnol_CreateSemaphoreW __asm__("__imp__CreateSemaphoreW@16") =
    CreateSemaphoreShim;
decltype(&GetModuleHandleW) varnol_GetModuleHandleW __asm__("__imp__GetModuleHandleW@4") =
    GetModuleHandleShim;
decltype(&LoadLibraryW) varnol_LoadLibraryW __asm__("__imp__LoadLibraryW@4") = LoadLibraryShim;
}
