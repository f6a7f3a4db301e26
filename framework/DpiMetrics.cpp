#include "framework/DpiMetrics.h"

int SystemMetricForDpi(int index, UINT dpi) {
    // Looked up, not imported: Windows 10 1607 is the first to export it.
    using Function = int(WINAPI*)(int, UINT);
    HMODULE user = GetModuleHandleA("USER32.DLL");
    const auto forDpi = reinterpret_cast<Function>(
        reinterpret_cast<void*>(user ? GetProcAddress(user, "GetSystemMetricsForDpi") : nullptr));
    return forDpi ? forDpi(index, dpi) : GetSystemMetrics(index);
}
