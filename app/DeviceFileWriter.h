#pragma once

#include <string>
#include <string_view>

// The directory of the running executable with its trailing backslash; empty when the
// path does not fit in 260 units.
std::wstring GetModuleDirectory();

// Collects a fresh record and stores it as <executable directory><mac>.dev. false when no
// record could be collected or the file could not be created or replaced; a failed write
// or close leaves as CFileException naming the device file. The earlier device file, if
// any, stays as it was unless the whole new text was written.
bool WriteDeviceFile(const std::wstring& mac);

// Replaces (or creates) the file at devicePath with text, through a temporary sibling
// that no failure leaves behind; temporaries that interrupted runs left are reclaimed
// first. A read-only device file is left as it is. Same results as WriteDeviceFile.
bool ReplaceDeviceFile(const std::wstring& devicePath, std::string_view text);
