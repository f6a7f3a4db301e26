#include <windows.h>

#include <new>

#include "framework/WinApp.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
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
