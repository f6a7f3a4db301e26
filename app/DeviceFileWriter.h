#pragma once

#include <string>
#include <string_view>

#include "app/FileBusyRetry.h"

// The directory of the running executable with its trailing backslash; empty when the
// path does not fit in 260 units.
std::wstring GetModuleDirectory();

// Collects a fresh record and stores it as <executable directory><mac>.dev, after restoring a
// device file that an interrupted replace left only as a backup; both take their waits for
// other programs' handles from one budget of about a second. false when no
// record could be collected or the file could not be created or replaced; a failed write
// or close leaves as CFileException naming the device file. The earlier device file, if
// any, stays as it was unless the whole new text was written.
bool WriteDeviceFile(const std::wstring& mac);

// Where the device file is missing and a backup (BackupPathFor) is a plain file, a replace in
// steps was interrupted between its two renames: the newest backup becomes the device file
// again (its bytes are copied where another program holds it).
void RestoreInterruptedReplace(const std::wstring& devicePath, WaitBudget& budget);

// Replaces (or creates) the file at devicePath with text, through a temporary sibling
// that no failure leaves behind; temporaries that interrupted runs left are reclaimed
// first, unless they are marked read-only, hidden or system. A device file so marked, or a
// directory at its path, is left as it is, and so is a path that the system's file functions
// would not get whole. Steps that meet another program's handle are retried while budget
// lasts (a budget of its own for the second form). Same results as WriteDeviceFile.
bool ReplaceDeviceFile(const std::wstring& devicePath, std::string_view text, WaitBudget& budget);
bool ReplaceDeviceFile(const std::wstring& devicePath, std::string_view text);
