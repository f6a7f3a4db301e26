// Finding the program's windows from another process of the same Wine session.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace driver {

struct Target {
    std::wstring exe = L"Varnol.exe";  // file name of the owning process
    std::wstring caption = L"硬件信息";
    DWORD pid = 0;  // when known, only this process counts
};

std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
DWORD ProcessOf(HWND window);
bool ProcessAlive(DWORD pid);

// A visible top-level dialog with exactly the caption, owned by the target's process.
HWND FindDialog(const Target& target);
HWND WaitForDialog(const Target& target, DWORD timeoutMs);

// A visible dialog-class window owned by `dialog` (message boxes are).
HWND FindOwnedBox(HWND dialog);

struct BoxContents {
    std::wstring caption;
    std::wstring text;
    HWND icon = nullptr;
    std::vector<HWND> buttons;  // visible ones, in child order
};
BoxContents ReadBox(HWND box);

}  // namespace driver
