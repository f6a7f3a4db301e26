/*
 * Keeps the application object in a file-level pointer that the constructor sets and the
 * destructor clears, runs its message loop, and gives the rest of the program its name for
 * captions. The name comes from the constructor, else string resource 0xE000, else the
 * executable's file name. String resources are read straight from their RT_STRING block.
 */
#include "framework/WinApp.h"

#include "framework/ModulePath.h"
#include "framework/StringTable.h"
#include "framework/SystemCalls.h"

namespace {

constexpr UINT kAppTitleStringId = 0xE000;
CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp(const wchar_t* appName) {
    if (appName) m_strAppName = appName;
    g_app = this;
}

CWinApp::~CWinApp() {
    // Cleared only while it still points here, so destroying an older object leaves a newer one
    // registered.
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
    MSG message;
    BOOL result;
    // Stops on WM_QUIT (0) or on an error (-1). ExitInstance runs in both cases, but its code is
    // returned only after an error. On WM_QUIT the code is the one posted in wParam.
    while ((result = GetNextMessage(&message)) != 0 && result != -1) {
        TranslateMessage(&message);
        DispatchWindowMessage(&message);
    }
    const int exitCode = ExitInstance();
    return result == 0 ? static_cast<int>(message.wParam) : exitCode;
}

int CWinApp::ExitInstance() { return 0; }

void CWinApp::Start(HINSTANCE instance) {
    m_hInstance = instance;
    if (m_strAppName.empty()) m_strAppName = LoadResourceString(kAppTitleStringId);
    // The resource string goes first, so it takes precedence over the file name.
    if (m_strAppName.empty()) m_strAppName = AppNameFromModulePath(ModuleFileName());
}

CWinApp* CurrentApp() { return g_app; }

std::wstring AppName() {
    // Falls back to the file name while no object exists, so early or late message boxes still get
    // a caption.
    if (g_app && !g_app->m_strAppName.empty()) return g_app->m_strAppName;
    return AppNameFromModulePath(ModuleFileName());
}

int AppMessageBox(HWND owner, const std::wstring& text, UINT type) {
    return MessageBoxW(owner, text.c_str(), AppName().c_str(), type);
}

// Read from the resource itself: the 9x family implements FindResourceW but not LoadStringW,
// and its LoadStringA would lose what the code page cannot hold.
std::wstring LoadResourceString(UINT id) {
    HMODULE module = GetModuleHandleA(nullptr);
    // Strings are stored in blocks: block id / kStringsPerBlock + 1 holds id at index id %
    // kStringsPerBlock.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id / kStringsPerBlock + 1),
                                MAKEINTRESOURCEW(6));  // RT_STRING
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data == nullptr) return {};
    const std::span<const std::uint8_t> block(static_cast<const std::uint8_t*>(data),
                                              SizeofResource(module, found));
    return StringTableEntry(block, id % kStringsPerBlock);
}
