// Tells which standard icon a message box shows by comparing the pixels on the screen
// with the system icons drawn by this process: icon handles cannot be read across
// processes under Wine, and the box keeps no trace of its style.
#pragma once

#include <windows.h>

#include <string>

namespace driver {

// "stop", "exclamation", "information", "question", "none" (no icon drawn) or
// "unknown" with the closest candidate.
std::string IdentifyIcon(HWND iconControl);

}  // namespace driver
