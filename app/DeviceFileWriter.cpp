#include "app/DeviceFileWriter.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "app/CollectDeviceInfo.h"
#include "app/DeviceFilePath.h"
#include "app/DeviceFileText.h"
#include "framework/File.h"

namespace {

// The device file's open flags: create (or truncate), read and write, nobody else in.
constexpr unsigned kDeviceFileFlags = CFile::modeCreate | CFile::modeReadWrite;

// A file that is deleted when the object ends, unless it was kept.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile() {
        if (!m_path.empty()) DeleteFileW(m_path.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Adopt(std::wstring path) { m_path = std::move(path); }
    const std::wstring& Path() const { return m_path; }
    void Keep() { m_path.clear(); }

private:
    std::wstring m_path;
};

class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : m_handle(handle) {}
    ~FindHandle() {
        if (m_handle != INVALID_HANDLE_VALUE) FindClose(m_handle);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

std::vector<std::wstring> ExistingTemporaries(const std::wstring& devicePath) {
    std::vector<std::wstring> paths;
    const std::wstring directory = ModuleDirectoryOf(devicePath);
    WIN32_FIND_DATAW found;
    FindHandle search(FindFirstFileW(TemporarySearchPatternFor(devicePath).c_str(), &found));
    if (search.Get() == INVALID_HANDLE_VALUE) return paths;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::wstring path = directory + found.cFileName;
        if (IsTemporaryPathOf(devicePath, path)) paths.push_back(std::move(path));
    } while (FindNextFileW(search.Get(), &found));
    return paths;
}

// Deletes the temporaries that an interrupted earlier run left behind. A writer holds its
// temporary open until it has become the device file, so the exclusive open below fails
// on every temporary that is still being written.
void ReclaimStaleTemporaries(const std::wstring& devicePath) {
    for (const std::wstring& path : ExistingTemporaries(devicePath)) {
        HANDLE stale = CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (stale != INVALID_HANDLE_VALUE) CloseHandle(stale);
    }
}

// Opens a temporary sibling of devicePath that did not exist before; names still taken are
// passed over. The share mode lets it be renamed onto the device file while still open.
bool CreateTemporary(const std::wstring& devicePath, CFile& file, PendingFile& pending) {
    for (int attempt = 0; attempt < kTemporaryNameCount; ++attempt) {
        const std::wstring path = TemporaryPathFor(devicePath, attempt);
        CFileException error;
        if (file.Open(path.c_str(),
                      kDeviceFileFlags | CFile::modeCreateNew | CFile::shareAllowDelete, &error)) {
            pending.Adopt(path);
            return true;
        }
        if (error.m_lOsError != ERROR_FILE_EXISTS && error.m_lOsError != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    return false;
}

bool IsReadOnly(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace

std::wstring GetModuleDirectory() {
    wchar_t buffer[file_open::kMaxPathUnits];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, file_open::kMaxPathUnits);
    if (length == 0 || length >= file_open::kMaxPathUnits) return {};
    return ModuleDirectoryOf(std::wstring_view(buffer, length));
}

bool ReplaceDeviceFile(const std::wstring& devicePath, std::string_view text) {
    if (devicePath.size() >= file_open::kMaxPathUnits) return false;
    // Windows refuses to replace a read-only file, Wine does not; the mark is the user's.
    if (IsReadOnly(devicePath)) return false;
    ReclaimStaleTemporaries(devicePath);
    PendingFile pending;  // declared before the file: the handle closes before the delete
    CFile file;
    if (!CreateTemporary(devicePath, file, pending)) return false;
    file.SetFilePath(devicePath);
    file.Write(text.data(), static_cast<unsigned>(text.size()));
    file.Flush();
    // Still open while it is renamed, so that no other run ever finds it unheld.
    if (!MoveFileExW(pending.Path().c_str(), devicePath.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return false;
    }
    pending.Keep();
    file.Close();
    return true;
}

bool WriteDeviceFile(const std::wstring& mac) {
    const std::wstring directory = GetModuleDirectory();
    if (directory.empty()) return false;
    const std::wstring path = DeviceFilePath(directory, mac);
    hwinfo::DeviceInfoRecord record{};
    if (CollectDeviceInfo(record.data(), static_cast<std::int32_t>(record.size())) == 0) {
        return false;
    }
    return ReplaceDeviceFile(path, FormatDeviceFileText(record));
}
