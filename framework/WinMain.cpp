#include <windows.h>

#include <new>

#include "framework/SystemLibraries.h"
#include "framework/WinApp.h"

// The ANSI entry point: the runtime's wide start-up would call GetStartupInfoW, a stub that
// fails on the 9x family. The program takes no command line.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    KeepDllSearchToTheSystem();
    CWinApp* app = CurrentApp();
    if (app == nullptr) return -1;
    try {
        app->Start(instance);
        if (!app->InitInstance()) return app->ExitInstance();
        return app->Run();
    } catch (const std::bad_alloc&) {
        AppMessageBox(nullptr, L"内存不足。", MB_ICONSTOP | MB_OK);
        return -1;
    }
}
