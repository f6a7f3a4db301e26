#include "app/DeviceFileWriter.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "app/CollectDeviceInfo.h"
#include "app/DeviceFilePath.h"
#include "app/DeviceFileText.h"
#include "framework/File.h"
#include "framework/SystemCalls.h"
#include "framework/WindowsFamily.h"

namespace {

// The device file's open flags: create (or truncate), read and write, nobody else in.
constexpr unsigned kDeviceFileFlags = CFile::modeCreate | CFile::modeReadWrite;

// A file that is deleted when the object ends, unless it was kept.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile() {
        if (!m_path.empty()) DeleteFileAt(m_path);
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Adopt(std::wstring path) { m_path = std::move(path); }
    const std::wstring& Path() const { return m_path; }
    void Keep() { m_path.clear(); }

private:
    std::wstring m_path;
};

std::vector<std::wstring> ExistingTemporaries(const std::wstring& devicePath) {
    std::vector<std::wstring> paths;
    const std::wstring directory = ModuleDirectoryOf(devicePath);
    for (const std::wstring& name : FileNamesMatching(TemporarySearchPatternFor(devicePath))) {
        std::wstring path = directory + name;
        if (IsTemporaryPathOf(devicePath, path)) paths.push_back(std::move(path));
    }
    return paths;
}

// Deletes the temporaries that interrupted earlier runs left behind. A writer holds its
// temporary open (on the NT family until it has become the device file), so the exclusive
// opens below fail on every temporary that is still being written.
void ReclaimStaleTemporaries(const std::wstring& devicePath) {
    const bool deleteOnClose = RunsOnWindowsNT();  // the 9x family has no such open
    for (const std::wstring& path : ExistingTemporaries(devicePath)) {
        HANDLE stale =
            deleteOnClose
                ? CreateFileAt(path, DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE)
                : CreateFileAt(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0);
        if (stale == INVALID_HANDLE_VALUE) continue;
        CloseHandle(stale);
        if (!deleteOnClose) DeleteFileAt(path);
    }
}

// The 9x family cannot replace a file in one step. The earlier text or the new one exists
// at every moment: the device file steps aside to its backup name, the temporary takes its
// place, then the backup goes.
bool ReplaceInSteps(const std::wstring& temporary, const std::wstring& devicePath) {
    const std::wstring backup = BackupPathFor(devicePath);
    const bool hadDeviceFile = FileAttributesAt(devicePath) != INVALID_FILE_ATTRIBUTES;
    if (hadDeviceFile) {
        // A backup beside a device file is left from an interrupted run: the device file is newer.
        DeleteFileAt(backup);
        if (!RenameFile(devicePath, backup)) return false;
    }
    if (!RenameFile(temporary, devicePath)) {
        if (hadDeviceFile) RenameFile(backup, devicePath);
        return false;
    }
    DeleteFileAt(backup);
    return true;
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
    const DWORD attributes = FileAttributesAt(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace

std::wstring GetModuleDirectory() {
    const std::wstring path = ModuleFileName();
    if (path.empty() || path.size() >= file_open::kMaxPathUnits) return {};
    return ModuleDirectoryOf(path);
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
    if (RunsOnWindowsNT()) {
        // Still open while it is renamed, so that no other run ever finds it unheld.
        if (!ReplaceFileByRename(pending.Path(), devicePath)) return false;
        pending.Keep();
        file.Close();
        // Left by a replace in steps (the 9x family) that was interrupted in this directory.
        DeleteFileAt(BackupPathFor(devicePath));
        return true;
    }
    file.Close();
    if (!ReplaceInSteps(pending.Path(), devicePath)) return false;
    pending.Keep();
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
