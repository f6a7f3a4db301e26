#include "framework/WinApp.h"

#include "framework/ModulePath.h"

namespace {

constexpr UINT kAppTitleStringId = 0xE000;
CWinApp* g_app = nullptr;

std::wstring ModuleFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

CWinApp::CWinApp(const wchar_t* appName) {
    if (appName) m_strAppName = appName;
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
    MSG message;
    BOOL result;
    while ((result = GetMessageW(&message, nullptr, 0, 0)) != 0 && result != -1) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    const int exitCode = ExitInstance();
    return result == 0 ? static_cast<int>(message.wParam) : exitCode;
}

int CWinApp::ExitInstance() { return 0; }

void CWinApp::Start(HINSTANCE instance) {
    m_hInstance = instance;
    if (m_strAppName.empty()) m_strAppName = LoadResourceString(kAppTitleStringId);
    if (m_strAppName.empty()) m_strAppName = AppNameFromModulePath(ModuleFileName());
}

CWinApp* CurrentApp() { return g_app; }

std::wstring AppName() {
    if (g_app && !g_app->m_strAppName.empty()) return g_app->m_strAppName;
    return AppNameFromModulePath(ModuleFileName());
}

int AppMessageBox(HWND owner, const std::wstring& text, UINT type) {
    return MessageBoxW(owner, text.c_str(), AppName().c_str(), type);
}

std::wstring LoadResourceString(UINT id) {
    const wchar_t* text = nullptr;
    // With a zero length LoadStringW hands out the resource's own read-only text.
    const int length =
        LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) return {};
    return std::wstring(text, static_cast<std::size_t>(length));
}
