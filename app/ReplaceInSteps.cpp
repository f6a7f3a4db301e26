#include "app/ReplaceInSteps.h"

#include <windows.h>

#include "app/DeviceFilePath.h"
#include "app/FileSteps.h"
#include "framework/SystemCalls.h"

namespace {

// A backup name at which nothing exists; empty when every one is taken.
std::wstring FreeBackupName(const std::wstring& devicePath) {
    for (int index = 0; index < kBackupNameCount; ++index) {
        std::wstring backup = BackupPathFor(devicePath, index);
        if (FileAttributesAt(backup) == INVALID_FILE_ATTRIBUTES) return backup;
    }
    return {};
}

// The backup renamed back; where another program holds it, its bytes copied into a new device
// file, and the backup left for a later get to delete.
bool PutBackEarlierText(const std::wstring& backup, const std::wstring& devicePath,
                        WaitBudget& budget) {
    return RenameStep(backup, devicePath, budget) || CopyToNewFile(backup, devicePath);
}

enum class PassResult { replaced, failed, overtaken, temporaryGone };

// overtaken: another copy of the program moved the device file or took the backup name
// between the look and the step, or put a device file back before the temporary's rename.
PassResult ReplaceInStepsOnce(const std::wstring& temporary, const std::wstring& devicePath,
                              WaitBudget& budget) {
    std::wstring backup;
    if (FileAttributesAt(devicePath) != INVALID_FILE_ATTRIBUTES) {
        DeleteLeftoverBackups(devicePath);
        backup = FreeBackupName(devicePath);
        if (backup.empty()) return PassResult::failed;
        if (!RenameStep(devicePath, backup, budget)) {
            const DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || IsExistsError(error) ? PassResult::overtaken
                                                                         : PassResult::failed;
        }
    }
    if (!RenameStep(temporary, devicePath, budget)) {
        const DWORD error = GetLastError();
        // Another copy's device file is newer than our backup, which the next pass deletes.
        if (IsExistsError(error)) return PassResult::overtaken;
        // When even that fails, the backup holds the earlier text until the next get's restore.
        if (!backup.empty()) PutBackEarlierText(backup, devicePath, budget);
        return error == ERROR_FILE_NOT_FOUND ? PassResult::temporaryGone : PassResult::failed;
    }
    if (!backup.empty()) DeleteStep(backup, budget);
    return PassResult::replaced;
}

}  // namespace

StepsResult ReplaceInSteps(const std::wstring& temporary, const std::wstring& devicePath,
                           WaitBudget& budget) {
    constexpr int kPasses = 8;
    for (int pass = 0; pass < kPasses; ++pass) {
        switch (ReplaceInStepsOnce(temporary, devicePath, budget)) {
            case PassResult::replaced:
                return StepsResult::replaced;
            case PassResult::failed:
                return StepsResult::failed;
            case PassResult::temporaryGone:
                return StepsResult::temporaryGone;
            case PassResult::overtaken:
                break;
        }
    }
    return StepsResult::failed;
}

void DeleteLeftoverBackups(const std::wstring& devicePath) {
    for (int index = 0; index < kBackupNameCount; ++index) {
        const std::wstring backup = BackupPathFor(devicePath, index);
        if (IsPlainFileAt(backup)) DeleteFileAt(backup);
    }
}

void RestoreFromBackup(const std::wstring& devicePath, WaitBudget& budget) {
    if (FileAttributesAt(devicePath) != INVALID_FILE_ATTRIBUTES ||
        GetLastError() != ERROR_FILE_NOT_FOUND) {
        return;
    }
    std::wstring newest;
    std::uint64_t newestTime = 0;
    for (int index = 0; index < kBackupNameCount; ++index) {
        const std::wstring backup = BackupPathFor(devicePath, index);
        if (!IsPlainFileAt(backup)) continue;
        const std::uint64_t time = FileWriteTimeAt(backup);
        if (newest.empty() || time > newestTime) {
            newest = backup;
            newestTime = time;
        }
    }
    if (!newest.empty()) PutBackEarlierText(newest, devicePath, budget);
}
