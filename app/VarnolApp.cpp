#include "app/VarnolApp.h"

#include <commctrl.h>
#include <windows.h>

#include "app/VarnolDlg.h"

CVarnolApp theApp;

CVarnolApp::~CVarnolApp() = default;

BOOL CVarnolApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinApp::InitInstance();

    CVarnolDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
