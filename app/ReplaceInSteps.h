#pragma once

#include <string>

#include "app/FileBusyRetry.h"

enum class StepsResult { replaced, failed, temporaryGone };

// The 9x family cannot replace a file in one step. The device file steps aside to a free backup
// name of the writer's own, the closed temporary takes its place, then the backup goes. When
// the temporary cannot take the place, the earlier text goes back to the device path
// (PutBackEarlierText). temporaryGone: another copy of the program took the closed temporary
// for a stale one and deleted it.
StepsResult ReplaceInSteps(const std::wstring& temporary, const std::wstring& devicePath,
                           WaitBudget& budget);

// Deletes the plain files at the backup names beside an existing device file: backups that
// interrupted replaces left, older than the device file. One try each: a backup that another
// program holds stays for a later get, and a replace takes another name meanwhile.
void DeleteLeftoverBackups(const std::wstring& devicePath);

// Where the device file is missing, the newest plain backup is the earlier text that a replace
// in steps left: it goes back to the device path.
void RestoreFromBackup(const std::wstring& devicePath, WaitBudget& budget);
