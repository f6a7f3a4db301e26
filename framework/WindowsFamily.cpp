/*
 * Asks the system its platform once, during static initialisation, and answers every later query
 * from that stored flag.
 */
#include "framework/WindowsFamily.h"

#include <windows.h>

namespace {

bool QueryWindowsNT() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
    return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

const bool kRunsOnWindowsNT = QueryWindowsNT();

}  // namespace

bool RunsOnWindowsNT() { return kRunsOnWindowsNT; }
