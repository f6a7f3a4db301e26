#pragma once

// Whether the program runs on the Windows NT family; decided once, as the program starts.
// On the 9x family most wide-character functions only fail, so every call that takes or
// gives text goes through its ANSI twin there.
bool RunsOnWindowsNT();
