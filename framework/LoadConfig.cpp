// The executable's load-configuration directory, found by the linker under this name. It carries
// DependentLoadFlags: Windows 10 1607 and later then look for the DLLs that the program's
// imports pull in (and what those import in turn) in the system directory alone, never beside
// the program. Windows XP and earlier refuse an x86 image whose directory entry is not 64 bytes
// long; the linker takes the entry's size from the Size field, and the flags lie inside it.
#include <windows.h>

#include <cstddef>

namespace {

struct LoadConfigDirectory32 {
    DWORD size;
    BYTE before[0x36 - sizeof(DWORD)];
    WORD dependentLoadFlags;
    BYTE after[64 - 0x38];
};
static_assert(sizeof(LoadConfigDirectory32) == 64);
static_assert(offsetof(LoadConfigDirectory32, dependentLoadFlags) == 0x36);

}  // namespace

extern "C" __attribute__((used)) const LoadConfigDirectory32 _load_config_used = {
    sizeof(LoadConfigDirectory32), {}, LOAD_LIBRARY_SEARCH_SYSTEM32, {}};
