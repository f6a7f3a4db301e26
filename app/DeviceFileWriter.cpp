#include "app/DeviceFileWriter.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "app/CollectDeviceInfo.h"
#include "app/DeviceFilePath.h"
#include "devicefile/DeviceFileText.h"
#include "app/FileBusyRetry.h"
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
        if (!m_path.empty()) RetryWhileFileBusy([this] { return DeleteFileAt(m_path); });
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Adopt(std::wstring path) { m_path = std::move(path); }
    const std::wstring& Path() const { return m_path; }
    void Keep() { m_path.clear(); }

private:
    std::wstring m_path;
};

// Attributes that the writer never gives a file: one that has them is somebody else's.
constexpr DWORD kNotOurs = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool IsPlainFile(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotOurs) == 0;
}

bool IsExistsError(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

bool Rename(const std::wstring& from, const std::wstring& to) {
    return RetryWhileFileBusy([&] { return RenameFile(from, to); });
}

bool Delete(const std::wstring& path) {
    return RetryWhileFileBusy([&] { return DeleteFileAt(path); });
}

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
// opens below fail on every temporary that is still being written; one that another program
// holds for a moment is left for a later run.
void ReclaimStaleTemporaries(const std::wstring& devicePath) {
    const bool deleteOnClose = RunsOnWindowsNT();  // the 9x family has no such open
    for (const std::wstring& path : ExistingTemporaries(devicePath)) {
        if (!IsPlainFile(FileAttributesAt(path))) continue;
        HANDLE stale =
            deleteOnClose
                ? CreateFileAt(path, DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE)
                : CreateFileAt(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0);
        if (stale == INVALID_HANDLE_VALUE) continue;
        CloseHandle(stale);
        if (!deleteOnClose) DeleteFileAt(path);
    }
}

enum class StepsResult { replaced, failed, overtaken, temporaryGone };

// One pass of the replace in steps; overtaken when another copy of the program moved the
// device file or its backup between the look and the step. On the 9x family the temporary is
// closed before it is renamed, so another copy may take it for a stale one and delete it:
// temporaryGone, with the earlier file put back.
StepsResult ReplaceInStepsOnce(const std::wstring& temporary, const std::wstring& devicePath,
                               const std::wstring& backup) {
    const bool hadDeviceFile = FileAttributesAt(devicePath) != INVALID_FILE_ATTRIBUTES;
    if (hadDeviceFile) {
        // A backup beside a device file is left from an interrupted run: the device file is newer.
        if (IsPlainFile(FileAttributesAt(backup))) Delete(backup);
        if (!Rename(devicePath, backup)) {
            const DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || IsExistsError(error) ? StepsResult::overtaken
                                                                         : StepsResult::failed;
        }
    }
    if (!Rename(temporary, devicePath)) {
        const DWORD error = GetLastError();
        if (IsExistsError(error)) return StepsResult::overtaken;
        if (hadDeviceFile) Rename(backup, devicePath);
        return error == ERROR_FILE_NOT_FOUND ? StepsResult::temporaryGone : StepsResult::failed;
    }
    Delete(backup);
    return StepsResult::replaced;
}

// The 9x family cannot replace a file in one step. The earlier text or the new one exists
// at every moment but one: the device file steps aside to its backup name, the temporary
// takes its place, then the backup goes.
StepsResult ReplaceInSteps(const std::wstring& temporary, const std::wstring& devicePath) {
    constexpr int kPasses = 8;
    const std::wstring backup = BackupPathFor(devicePath);
    for (int pass = 0; pass < kPasses; ++pass) {
        const StepsResult result = ReplaceInStepsOnce(temporary, devicePath, backup);
        if (result != StepsResult::overtaken) return result;
    }
    return StepsResult::failed;
}

// Opens a temporary sibling of devicePath that did not exist before; names taken are passed
// over. The share mode lets it be renamed onto the device file while still open.
bool CreateTemporary(const std::wstring& devicePath, CFile& file, PendingFile& pending) {
    for (int attempt = 0; attempt < kTemporaryNameCount; ++attempt) {
        const std::wstring path = TemporaryPathFor(devicePath, attempt);
        if (FileAttributesAt(path) != INVALID_FILE_ATTRIBUTES) continue;
        CFileException error;
        const bool opened = RetryWhileFileBusy([&] {
            if (file.Open(path.c_str(),
                          kDeviceFileFlags | CFile::modeCreateNew | CFile::shareAllowDelete,
                          &error)) {
                return true;
            }
            SetLastError(static_cast<DWORD>(error.m_lOsError));
            return false;
        });
        if (opened) {
            pending.Adopt(path);
            return true;
        }
        if (!IsExistsError(static_cast<DWORD>(error.m_lOsError))) return false;
    }
    return false;
}

// Writes text to a new temporary and puts it in the device file's place.
StepsResult WriteThroughTemporary(const std::wstring& devicePath, std::string_view text) {
    PendingFile pending;  // declared before the file: the handle closes before the delete
    CFile file;
    if (!CreateTemporary(devicePath, file, pending)) return StepsResult::failed;
    file.SetFilePath(devicePath);
    file.Write(text.data(), static_cast<unsigned>(text.size()));
    file.Flush();
    if (RunsOnWindowsNT()) {
        // Still open while it is renamed, so that no other run ever finds it unheld.
        if (!RetryWhileFileBusy([&] { return ReplaceFileByRename(pending.Path(), devicePath); })) {
            return StepsResult::failed;
        }
        pending.Keep();
        file.Close();
        // Left by a replace in steps (the 9x family) that was interrupted in this directory.
        const std::wstring backup = BackupPathFor(devicePath);
        if (IsPlainFile(FileAttributesAt(backup))) DeleteFileAt(backup);
        return StepsResult::replaced;
    }
    file.Close();
    const StepsResult result = ReplaceInSteps(pending.Path(), devicePath);
    if (result == StepsResult::replaced) pending.Keep();
    return result;
}

}  // namespace

std::wstring GetModuleDirectory() {
    const std::wstring path = ModuleFileName();
    if (path.empty() || path.size() >= file_open::kMaxPathUnits) return {};
    return ModuleDirectoryOf(path);
}

bool ReplaceDeviceFile(const std::wstring& devicePath, std::string_view text) {
    if (devicePath.size() >= file_open::kMaxPathUnits) return false;
    // Windows' create-always open refuses a read-only, hidden or system file (Wine's rename
    // would not): the marks are the user's. A directory is never replaced.
    const DWORD attributes = FileAttributesAt(devicePath);
    if (attributes != INVALID_FILE_ATTRIBUTES && !IsPlainFile(attributes)) return false;
    ReclaimStaleTemporaries(devicePath);
    constexpr int kWrites = 4;
    for (int write = 0; write < kWrites; ++write) {
        const StepsResult result = WriteThroughTemporary(devicePath, text);
        if (result != StepsResult::temporaryGone) return result == StepsResult::replaced;
    }
    return false;
}

void RestoreInterruptedReplace(const std::wstring& devicePath) {
    if (devicePath.size() >= file_open::kMaxPathUnits) return;
    if (FileAttributesAt(devicePath) != INVALID_FILE_ATTRIBUTES ||
        GetLastError() != ERROR_FILE_NOT_FOUND) {
        return;
    }
    const std::wstring backup = BackupPathFor(devicePath);
    if (IsPlainFile(FileAttributesAt(backup))) Rename(backup, devicePath);
}

bool WriteDeviceFile(const std::wstring& mac) {
    const std::wstring directory = GetModuleDirectory();
    if (directory.empty()) return false;
    const std::wstring path = DeviceFilePath(directory, mac);
    RestoreInterruptedReplace(path);
    hwinfo::DeviceInfoRecord record{};
    if (CollectDeviceInfo(record.data(), static_cast<std::int32_t>(record.size())) == 0) {
        return false;
    }
    return ReplaceDeviceFile(path, FormatDeviceFileText(record));
}
