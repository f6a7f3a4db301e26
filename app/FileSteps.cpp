/*
 * Small file operations for the device-file writer: an attribute test for files the writer could
 * have made, a match for the two exists errors, rename and delete retried through
 * RetryWhileFileBusy, and a copy into a fresh file. Each step reports only success or failure, and
 * the copy removes its partial target when it fails.
 */
#include "app/FileSteps.h"

#include <windows.h>

#include "framework/ScopedHandle.h"
#include "framework/SystemCalls.h"

namespace {

// Attributes that the writer never gives a file.
constexpr DWORD kNotOurs = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Copies in 4096-byte chunks until ReadFile reports zero bytes at the end; a short write counts as
// failure.
bool CopyContents(HANDLE source, HANDLE target) {
    char buffer[4096];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(source, buffer, sizeof(buffer), &read, nullptr)) return false;
        if (read == 0) return true;
        DWORD written = 0;
        if (!WriteFile(target, buffer, read, &written, nullptr) || written != read) return false;
    }
}

}  // namespace

bool IsPlainFileAt(const std::wstring& path) {
    const DWORD attributes = FileAttributesAt(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotOurs) == 0;
}

bool IsExistsError(std::uint32_t error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

bool RenameStep(const std::wstring& from, const std::wstring& to, WaitBudget& budget) {
    return RetryWhileFileBusy([&] { return RenameFile(from, to); }, budget);
}

bool DeleteStep(const std::wstring& path, WaitBudget& budget) {
    return RetryWhileFileBusy([&] { return DeleteFileAt(path); }, budget);
}

bool CopyToNewFile(const std::wstring& from, const std::wstring& to) {
    const ScopedFile source(CreateFileAt(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0));
    if (source.Get() == INVALID_HANDLE_VALUE) return false;
    bool copied = false;
    {
        // CREATE_NEW with no sharing fails on an existing target and leaves it untouched; the
        // inner scope closes this handle before a failed copy is deleted.
        const ScopedFile target(
            CreateFileAt(to, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL));
        if (target.Get() == INVALID_HANDLE_VALUE) return false;
        copied = CopyContents(source.Get(), target.Get());
    }
    if (!copied) DeleteFileAt(to);
    return copied;
}
