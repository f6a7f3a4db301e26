#include "app/DeviceFileWriter.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "app/CollectDeviceInfo.h"
#include "app/DeviceFilePath.h"
#include "devicefile/DeviceFileText.h"
#include "app/FileBusyRetry.h"
#include "app/FileSteps.h"
#include "app/ReplaceInSteps.h"
#include "framework/File.h"
#include "framework/SystemCalls.h"
#include "framework/WindowsFamily.h"

namespace {

// The device file's open flags: create (or truncate), read and write, nobody else in.
constexpr unsigned kDeviceFileFlags = CFile::modeCreate | CFile::modeReadWrite;

// A file that is deleted when the object ends, unless it was kept.
class PendingFile {
public:
    explicit PendingFile(WaitBudget& budget) : m_budget(budget) {}
    ~PendingFile() {
        if (!m_path.empty()) DeleteStep(m_path, m_budget);
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Adopt(std::wstring path) { m_path = std::move(path); }
    const std::wstring& Path() const { return m_path; }
    void Keep() { m_path.clear(); }

private:
    WaitBudget& m_budget;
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
// opens below fail on every temporary that is still being written; one that another program
// holds for a moment is left for a later run.
void ReclaimStaleTemporaries(const std::wstring& devicePath) {
    const bool deleteOnClose = RunsOnWindowsNT();  // the 9x family has no such open
    for (const std::wstring& path : ExistingTemporaries(devicePath)) {
        if (!IsPlainFileAt(path)) continue;
        HANDLE stale =
            deleteOnClose
                ? CreateFileAt(path, DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE)
                : CreateFileAt(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0);
        if (stale == INVALID_HANDLE_VALUE) continue;
        CloseHandle(stale);
        if (!deleteOnClose) DeleteFileAt(path);
    }
}

// Opens a temporary sibling of devicePath that did not exist before; names taken are passed
// over. The share mode lets it be renamed onto the device file while still open.
bool CreateTemporary(const std::wstring& devicePath, CFile& file, PendingFile& pending,
                     WaitBudget& budget) {
    for (int attempt = 0; attempt < kTemporaryNameCount; ++attempt) {
        const std::wstring path = TemporaryPathFor(devicePath, attempt);
        if (FileAttributesAt(path) != INVALID_FILE_ATTRIBUTES) continue;
        CFileException error;
        const bool opened = RetryWhileFileBusy(
            [&] {
                if (file.Open(path.c_str(),
                              kDeviceFileFlags | CFile::modeCreateNew | CFile::shareAllowDelete,
                              &error)) {
                    return true;
                }
                SetLastError(static_cast<DWORD>(error.m_lOsError));
                return false;
            },
            budget);
        if (opened) {
            pending.Adopt(path);
            return true;
        }
        if (!IsExistsError(static_cast<DWORD>(error.m_lOsError))) return false;
    }
    return false;
}

// Writes text to a new temporary and puts it in the device file's place.
StepsResult WriteThroughTemporary(const std::wstring& devicePath, std::string_view text,
                                  WaitBudget& budget) {
    PendingFile pending(budget);  // declared before the file: the handle closes before the delete
    CFile file;
    if (!CreateTemporary(devicePath, file, pending, budget)) return StepsResult::failed;
    file.SetFilePath(devicePath);
    file.Write(text.data(), static_cast<unsigned>(text.size()));
    file.Flush();
    if (RunsOnWindowsNT()) {
        // Still open while it is renamed, so that no other run ever finds it unheld.
        if (!RetryWhileFileBusy([&] { return ReplaceFileByRename(pending.Path(), devicePath); },
                                budget)) {
            return StepsResult::failed;
        }
        pending.Keep();
        file.Close();
        // Left by replaces in steps (the 9x family) that were interrupted in this directory.
        DeleteLeftoverBackups(devicePath);
        return StepsResult::replaced;
    }
    file.Close();
    const StepsResult result = ReplaceInSteps(pending.Path(), devicePath, budget);
    if (result == StepsResult::replaced) {
        pending.Keep();
        DeleteLeftoverBackups(devicePath);
    }
    return result;
}

// Paths the writer cannot hand to the system whole are refused before anything is touched.
bool FitsTheSystem(const std::wstring& devicePath) {
    return devicePath.size() < file_open::kMaxPathUnits && PathReachesSystemWhole(devicePath);
}

}  // namespace

std::wstring GetModuleDirectory() {
    const std::wstring path = ModuleFileName();
    if (path.empty() || path.size() >= file_open::kMaxPathUnits) return {};
    return ModuleDirectoryOf(path);
}

bool ReplaceDeviceFile(const std::wstring& devicePath, std::string_view text, WaitBudget& budget) {
    if (!FitsTheSystem(devicePath)) return false;
    // Windows' create-always open refuses a read-only, hidden or system file (Wine's rename
    // would not): the marks are the user's. A directory is never replaced.
    if (FileAttributesAt(devicePath) != INVALID_FILE_ATTRIBUTES && !IsPlainFileAt(devicePath)) {
        return false;
    }
    ReclaimStaleTemporaries(devicePath);
    constexpr int kWrites = 4;
    for (int write = 0; write < kWrites; ++write) {
        const StepsResult result = WriteThroughTemporary(devicePath, text, budget);
        if (result != StepsResult::temporaryGone) return result == StepsResult::replaced;
    }
    return false;
}

bool ReplaceDeviceFile(const std::wstring& devicePath, std::string_view text) {
    WaitBudget budget;
    return ReplaceDeviceFile(devicePath, text, budget);
}

void RestoreInterruptedReplace(const std::wstring& devicePath, WaitBudget& budget) {
    if (FitsTheSystem(devicePath)) RestoreFromBackup(devicePath, budget);
}

bool WriteDeviceFile(const std::wstring& mac) {
    const std::wstring directory = GetModuleDirectory();
    if (directory.empty()) return false;
    const std::wstring path = DeviceFilePath(directory, mac);
    WaitBudget budget;
    RestoreInterruptedReplace(path, budget);
    hwinfo::DeviceInfoRecord record{};
    if (CollectDeviceInfo(record.data(), static_cast<std::int32_t>(record.size())) == 0) {
        return false;
    }
    return ReplaceDeviceFile(path, FormatDeviceFileText(record), budget);
}
