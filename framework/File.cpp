/*
 * Owns one file handle: Open turns CFile's flags into CreateFileAt arguments through
 * file_open::ToCreateParameters, and each failing system call becomes a CFileException whose cause
 * comes from OsErrorToException and whose path is m_strFileName. Close and Abort both mark the
 * handle invalid before closing it, so a later call or the destructor does not close it a second
 * time.
 */
#include "framework/File.h"

#include <cwchar>
#include <utility>

#include "framework/SystemCalls.h"

CFile::~CFile() { Abort(); }

bool CFile::Open(const wchar_t* fileName, unsigned openFlags, CFileException* error) {
    // Opening an object that is already open first releases the previous handle, quietly.
    Abort();
    m_strFileName = fileName;
    // The path is refused before the system sees it; 206 is the file-name-too-long code, which
    // OsErrorToException also maps to badPath.
    if (m_strFileName.size() >= file_open::kMaxPathUnits) {
        if (error) *error = CFileException(CFileException::badPath, 206, m_strFileName);
        return false;
    }
    const file_open::CreateParameters parameters = file_open::ToCreateParameters(openFlags);
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof(security);
    security.bInheritHandle = parameters.inheritHandle ? TRUE : FALSE;
    m_hFile = CreateFileAt(m_strFileName, parameters.access, parameters.shareMode, &security,
                           parameters.disposition, parameters.attributes);
    if (m_hFile == INVALID_HANDLE_VALUE) {
        const long osError = static_cast<long>(GetLastError());
        if (error) {
            *error =
                CFileException(CFileException::OsErrorToException(osError), osError, m_strFileName);
        }
        return false;
    }
    return true;
}

void CFile::Write(const void* data, unsigned count) {
    if (count == 0) return;
    DWORD written = 0;
    if (!WriteFile(m_hFile, data, count, &written, nullptr)) ThrowLastError();
    // A write that succeeds yet stores fewer bytes than asked is reported as diskFull with a
    // system code of 0.
    if (written != count) throw CFileException(CFileException::diskFull, 0, m_strFileName);
}

void CFile::Flush() {
    if (IsOpen() && !FlushFileBuffers(m_hFile)) ThrowLastError();
}

void CFile::Close() {
    if (!IsOpen()) return;
    if (!CloseHandle(std::exchange(m_hFile, INVALID_HANDLE_VALUE))) ThrowLastError();
}

void CFile::Abort() {
    if (IsOpen()) CloseHandle(std::exchange(m_hFile, INVALID_HANDLE_VALUE));
}

void CFile::ThrowLastError() const {
    const long osError = static_cast<long>(GetLastError());
    throw CFileException(CFileException::OsErrorToException(osError), osError, m_strFileName);
}
