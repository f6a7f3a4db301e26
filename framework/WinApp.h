#pragma once

#include <windows.h>

#include <string>

class CDialog;

// The one application object. Constructing it registers it; the program's entry point
// then runs InitInstance and, when that returns TRUE, the message loop.
class CWinApp {
public:
    // appName, when null, comes from string resource 0xE000 or else from the executable's
    // file name without its extension.
    explicit CWinApp(const wchar_t* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();

    // Sets the instance handle and the application name; called by the entry point.
    void Start(HINSTANCE instance);

    HINSTANCE m_hInstance = nullptr;
    std::wstring m_strAppName;
    CDialog* m_pMainWnd = nullptr;
};

// The registered application object, or null before it exists.
CWinApp* CurrentApp();
// The caption of the program's message boxes.
std::wstring AppName();
// A message box with the application name as caption.
int AppMessageBox(HWND owner, const std::wstring& text, UINT type);
// String resource id of the executable, empty when there is none.
std::wstring LoadResourceString(UINT id);
