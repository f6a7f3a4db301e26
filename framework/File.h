#pragma once

#include <windows.h>

#include <string>

#include "framework/FileException.h"
#include "framework/FileOpenFlags.h"

// A file handle owned for as long as the object lives. Write, Flush and Close raise
// CFileException; the destructor closes a handle that is still open and raises nothing.
class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = file_open::modeRead,
        modeWrite = file_open::modeWrite,
        modeReadWrite = file_open::modeReadWrite,
        shareCompat = file_open::shareCompat,
        shareExclusive = file_open::shareExclusive,
        shareDenyWrite = file_open::shareDenyWrite,
        shareDenyRead = file_open::shareDenyRead,
        shareDenyNone = file_open::shareDenyNone,
        modeNoInherit = file_open::modeNoInherit,
        modeCreate = file_open::modeCreate,
        modeNoTruncate = file_open::modeNoTruncate,
        modeCreateNew = file_open::modeCreateNew,
        shareAllowDelete = file_open::shareAllowDelete,
    };

    CFile() = default;
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // false when the file could not be opened; error, when given, then tells why.
    bool Open(const wchar_t* fileName, unsigned openFlags, CFileException* error = nullptr);
    void Write(const void* data, unsigned count);
    void Flush();
    void Close();
    // Closes without raising, for paths that are already failing.
    void Abort();

    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }
    HANDLE GetHandle() const { return m_hFile; }
    const std::wstring& GetFilePath() const { return m_strFileName; }
    // The name that errors report from now on.
    void SetFilePath(std::wstring fileName) { m_strFileName = std::move(fileName); }

private:
    [[noreturn]] void ThrowLastError() const;

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    std::wstring m_strFileName;
};
