#pragma once

#include <string>

// A failed file operation: what went wrong, the system's error code and the file's path.
// Holds no handle, so it can leave any scope that owns one.
class CFileException {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException() = default;
    CFileException(int cause, long osError, std::wstring fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

    // The cause that a system error code (GetLastError) stands for.
    static int OsErrorToException(long osError);

    // The text of the framework's file-error box, naming the cause and m_strFileName.
    std::wstring GetErrorMessage() const;

    int m_cause = none;
    long m_lOsError = 0;
    std::wstring m_strFileName;
};
