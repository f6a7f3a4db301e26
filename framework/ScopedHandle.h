#pragma once

#include <windows.h>

// A handle whose invalid value is INVALID_HANDLE_VALUE (files, find searches), closed by Close
// when the owner goes, on every path.
template <BOOL(WINAPI* Close)(HANDLE)>
class ScopedHandle {
public:
    explicit ScopedHandle(HANDLE handle) : m_handle(handle) {}
    ~ScopedHandle() {
        if (m_handle != INVALID_HANDLE_VALUE) Close(m_handle);
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

using ScopedFile = ScopedHandle<CloseHandle>;
using FindHandle = ScopedHandle<FindClose>;
