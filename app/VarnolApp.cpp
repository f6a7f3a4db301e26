/*
 * Registers the common control classes, then runs the main dialog modally, with m_pMainWnd
 * pointing at it only while it is open.
 */
#include "app/VarnolApp.h"

#include <commctrl.h>
#include <windows.h>

#include "app/VarnolDlg.h"
#include "framework/SystemLibraries.h"

CVarnolApp theApp;

CVarnolApp::~CVarnolApp() = default;

BOOL CVarnolApp::InitInstance() {
    InitCommonControlsAtRunTime(ICC_WIN95_CLASSES);

    CWinApp::InitInstance();

    CVarnolDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
