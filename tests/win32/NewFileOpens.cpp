/*
 * Counts opens that ask for CREATE_NEW by pointing this executable's KERNEL32 import slots for
 * CreateFileW and CreateFileA at counting wrappers, which then call the saved originals. The
 * constructor zeroes the count and installs both; the destructor writes back each original it
 * saved. The count and saved pointers are file statics shared by every instance.
 */
#include "tests/win32/NewFileOpens.h"

#include <imagehlp.h>

#include <atomic>
#include <cstring>

namespace {

using CreateFileWFunction = decltype(&CreateFileW);
using CreateFileAFunction = decltype(&CreateFileA);

// Atomic so increments from several threads are not lost.
std::atomic<int> s_count{0};
CreateFileWFunction s_createFileW = nullptr;
CreateFileAFunction s_createFileA = nullptr;

HANDLE WINAPI CountingCreateFileW(LPCWSTR name, DWORD access, DWORD share,
                                  LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                  HANDLE model) {
    // Only the disposition is checked; every open still reaches the original function.
    if (disposition == CREATE_NEW) ++s_count;
    return s_createFileW(name, access, share, security, disposition, flags, model);
}

HANDLE WINAPI CountingCreateFileA(LPCSTR name, DWORD access, DWORD share,
                                  LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                  HANDLE model) {
    if (disposition == CREATE_NEW) ++s_count;
    return s_createFileA(name, access, share, security, disposition, flags, model);
}

// The import-table slot of KERNEL32's function in this executable; null when it has none.
void** ImportSlot(const char* function) {
    // RVAs below are added to this base, matching ImageDirectoryEntryToData's TRUE, which reads
    // the module as a mapped image.
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    ULONG size = 0;
    auto* descriptor = static_cast<IMAGE_IMPORT_DESCRIPTOR*>(
        ImageDirectoryEntryToData(base, TRUE, IMAGE_DIRECTORY_ENTRY_IMPORT, &size));
    for (; descriptor != nullptr && descriptor->Name != 0; ++descriptor) {
        if (_stricmp(reinterpret_cast<const char*>(base + descriptor->Name), "KERNEL32.dll") != 0) {
            continue;
        }
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
        // The names and the slots are walked in step, so the slot at the matching name's index is
        // the one called; ordinal imports carry no name.
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
                return reinterpret_cast<void**>(&slots->u1.Function);
            }
        }
    }
    return nullptr;
}

template <typename Function>
Function Replace(const char* function, Function replacement) {
    void** slot = ImportSlot(function);
    // Null leaves the saved pointer null, so the destructor skips that restore.
    if (slot == nullptr) return nullptr;
    DWORD protection = 0;
    // The slot's page may not be writable; its protection is lifted for the write, then restored.
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    auto* original = reinterpret_cast<Function>(*slot);
    *slot = reinterpret_cast<void*>(replacement);
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return original;
}

}  // namespace

NewFileOpens::NewFileOpens() {
    s_count = 0;
    s_createFileW = Replace("CreateFileW", &CountingCreateFileW);
    s_createFileA = Replace("CreateFileA", &CountingCreateFileA);
}

NewFileOpens::~NewFileOpens() {
    if (s_createFileW != nullptr) Replace("CreateFileW", s_createFileW);
    if (s_createFileA != nullptr) Replace("CreateFileA", s_createFileA);
}

int NewFileOpens::Count() const { return s_count; }
