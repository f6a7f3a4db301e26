/*
 * Implements the device seam with Win32: CreateFileA, synchronous DeviceIoControl, CloseHandle and
 * SetPriorityClass on the current process.
 */
#include <windows.h>

#include "hwinfo/device/DeviceAccess.h"

namespace hwinfo::device {

// The handle must round-trip through the integer type without loss.
static_assert(sizeof(RawHandle) == sizeof(HANDLE));

RawHandle OpenDeviceRaw(const char* path, const OpenParameters& parameters) {
    HANDLE handle = CreateFileA(path, parameters.access, parameters.shareMode, nullptr,
                                parameters.disposition, parameters.flags, nullptr);
    // A failed CreateFileA returns INVALID_HANDLE_VALUE, all bits set, which converts to
    // kInvalidRawHandle.
    return reinterpret_cast<RawHandle>(handle);
}

bool ControlDeviceRaw(RawHandle handle, std::uint32_t controlCode, const std::uint8_t* input,
                      std::uint32_t inputLength, std::uint8_t* output,
                      std::uint32_t outputLength) {
    // DeviceIoControl needs this count when no OVERLAPPED is passed; it is then discarded.
    DWORD bytesReturned = 0;
    // The API takes a non-const input pointer; the null OVERLAPPED makes the call block until it
    // completes.
    return DeviceIoControl(reinterpret_cast<HANDLE>(handle), controlCode,
                           const_cast<std::uint8_t*>(input), inputLength, output, outputLength,
                           &bytesReturned, nullptr) != FALSE;
}

void CloseDeviceRaw(RawHandle handle) { CloseHandle(reinterpret_cast<HANDLE>(handle)); }

void SetProcessPriorityClass(std::uint32_t priorityClass) {
    SetPriorityClass(GetCurrentProcess(), priorityClass);
}

}  // namespace hwinfo::device
