#pragma once

#include <windows.h>

// A DLL of the system directory, loaded by its full path: a file of that name beside the program
// never runs in its place, and the DLLs it imports come from the system directory too. Null when
// the system has no such DLL.
HMODULE LoadSystemLibrary(const char* name);

// Keeps the DLLs that the system's own DLLs load by name, once the program runs, to the system
// directory: on Windows 8 and later (7 with its update) every later load by name searches the
// system directory alone; where that is not offered, the DLLs that the dialog makes the system
// load by name are loaded first by full path, and later loads by name find them loaded.
void KeepDllSearchToTheSystem();

// Registers the common controls' window classes (InitCommonControlsEx). The library is loaded at
// run time, after KeepDllSearchToTheSystem, so that what its start-up loads by name comes from
// the system directory too: by name on the NT family, where the manifest's side-by-side copy
// answers for that name, by full path on the 9x family, which has none. Never freed.
bool InitCommonControlsAtRunTime(DWORD classes);
