/* A stand-in for the system's IP Helper, planted beside the program as a stranger's DLL of
 * that name would be. Loading it leaves a marker file beside it; it lists no adapters. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        char path[MAX_PATH + 16];
        DWORD length = GetModuleFileNameA(instance, path, MAX_PATH);
        while (length > 0 && path[length - 1] != '\\') --length;
        lstrcpyA(path + length, "planted-loaded");
        HANDLE marker = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    }
    return TRUE;
}

__declspec(dllexport) DWORD WINAPI GetAdaptersInfo(void* info, ULONG* size) {
    (void)info;
    (void)size;
    return ERROR_NO_DATA;
}
