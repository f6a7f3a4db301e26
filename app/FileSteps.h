#pragma once

#include <cstdint>
#include <string>

#include "app/FileBusyRetry.h"

// The steps the device-file writer takes on files, each tried again while another program
// holds the file, with the pauses taken from the get's one budget.

// A file the writer may have made: there, not a directory, not marked read-only, hidden or
// system. Anything else at one of the writer's names is somebody else's.
bool IsPlainFileAt(const std::wstring& path);
bool IsExistsError(std::uint32_t error);

bool RenameStep(const std::wstring& from, const std::wstring& to, WaitBudget& budget);
bool DeleteStep(const std::wstring& path, WaitBudget& budget);

// Writes the bytes of `from` into a new file `to`, reading through other programs' handles
// that share reading; nothing is left at `to` when it fails.
bool CopyToNewFile(const std::wstring& from, const std::wstring& to);
