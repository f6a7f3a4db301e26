#pragma once

#include <string>
#include <string_view>

// The directory part of a module path, up to and including its last backslash; the whole
// path when it has none.
std::wstring ModuleDirectoryOf(std::wstring_view modulePath);

// directory (with its backslash) + mac as it is + ".dev".
std::wstring DeviceFilePath(std::wstring_view directory, std::wstring_view mac);

// How many distinct names TemporaryPathFor offers.
inline constexpr int kTemporaryNameCount = 36 * 36;

// A sibling of the device file to write before it replaces the device file: the same
// length, so it fits wherever the device path fits, and for attempt 0 to
// kTemporaryNameCount - 1 a different name each, never one of another device file
// (".dev" becomes ".~" and two base-36 digits).
std::wstring TemporaryPathFor(std::wstring_view devicePath, int attempt);

// How many distinct names BackupPathFor offers.
inline constexpr int kBackupNameCount = 1 + 36;

// Where the device file steps aside while a temporary takes its place, where the system
// cannot replace a file in one step: the same length, never a temporary's name, and for index
// 0 to kBackupNameCount - 1 a different name each (".~~~", then ".~~" and a base-36 digit).
std::wstring BackupPathFor(std::wstring_view devicePath, int index = 0);

// A directory search pattern that finds at least every temporary of devicePath.
std::wstring TemporarySearchPatternFor(std::wstring_view devicePath);

// Whether candidatePath is exactly one of the names TemporaryPathFor gives for devicePath.
bool IsTemporaryPathOf(std::wstring_view devicePath, std::wstring_view candidatePath);
