// The smallest program with the tool's kind of window: one modal dialog with a drop-down
// and two buttons, a message box on "获取". The benchmark measures its start beside the
// tool's, and the driver is tried against it. Like any dialog program that asks for the
// version 6 common controls, it carries the tool's manifest and initialises those controls
// first, so that the comparison leaves out only what the tool itself does.
#include <windows.h>

#include <commctrl.h>

namespace {

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            SendDlgItemMessageW(dialog, 129, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(L"00-00-00-00-00-01"));
            SendDlgItemMessageW(dialog, 129, CB_SETCURSEL, 0, 0);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                MessageBoxW(dialog, L"获取硬件信息成功！", L"MinimalDialog",
                            MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    DialogBoxParamW(instance, MAKEINTRESOURCEW(102), nullptr, DialogProc, 0);
    return 0;
}
