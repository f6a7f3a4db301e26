/*
 * Gives the program one wide-string interface to files, dialogs, windows, icons and messages that
 * works on both Windows families. Each function asks RunsOnWindowsNT and calls the wide API there.
 * On the 9x family it converts text with ToSystemCodePage and FromSystemCodePage and calls the
 * ANSI twin. Functions that older systems lack are looked up in the loaded module at run time
 * instead of being imported. No state is kept between calls.
 */
#include "framework/SystemCalls.h"

#include "framework/ScopedHandle.h"
#include "framework/SystemText.h"
#include "framework/WindowsFamily.h"

namespace {

// Adds a search hit's name unless the hit is a directory. The character width of cFileName decides
// at compile time: the wide record's name is copied, the ANSI record's name is converted from the
// code page.
template <typename FindData>
void AddFileName(const FindData& found, std::vector<std::wstring>& names) {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return;
    if constexpr (sizeof(found.cFileName[0]) == sizeof(wchar_t)) {
        names.emplace_back(found.cFileName);
    } else {
        names.push_back(FromSystemCodePage(found.cFileName));
    }
}

// Returns the executable's own module handle, which the dialog templates and icons below are
// loaded from.
HINSTANCE ProgramInstance() { return GetModuleHandleA(nullptr); }

}  // namespace

HANDLE CreateFileAt(const std::wstring& path, DWORD access, DWORD shareMode,
                    SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags) {
    if (RunsOnWindowsNT()) {
        return CreateFileW(path.c_str(), access, shareMode, security, disposition, flags, nullptr);
    }
    // The 9x family knows no sharing for deletion: a file cannot be renamed while open there.
    return CreateFileA(ToSystemCodePage(path).c_str(), access, shareMode & ~FILE_SHARE_DELETE,
                       security, disposition, flags, nullptr);
}

bool DeleteFileAt(const std::wstring& path) {
    if (RunsOnWindowsNT()) return DeleteFileW(path.c_str()) != FALSE;
    return DeleteFileA(ToSystemCodePage(path).c_str()) != FALSE;
}

DWORD FileAttributesAt(const std::wstring& path) {
    if (RunsOnWindowsNT()) return GetFileAttributesW(path.c_str());
    return GetFileAttributesA(ToSystemCodePage(path).c_str());
}

// Collects the file names that match a wildcard pattern. An empty vector means either no match or
// a failed search. FindHandle closes the search on every return.
std::vector<std::wstring> FileNamesMatching(const std::wstring& pattern) {
    std::vector<std::wstring> names;
    if (RunsOnWindowsNT()) {
        WIN32_FIND_DATAW found;
        FindHandle search(FindFirstFileW(pattern.c_str(), &found));
        if (search.Get() == INVALID_HANDLE_VALUE) return names;
        do AddFileName(found, names);
        while (FindNextFileW(search.Get(), &found));
    } else {
        WIN32_FIND_DATAA found;
        FindHandle search(FindFirstFileA(ToSystemCodePage(pattern).c_str(), &found));
        if (search.Get() == INVALID_HANDLE_VALUE) return names;
        do AddFileName(found, names);
        while (FindNextFileA(search.Get(), &found));
    }
    return names;
}

// Returns the last-write time as one 64-bit FILETIME count. The result is 0 when nothing matches,
// because time stays zeroed.
std::uint64_t FileWriteTimeAt(const std::wstring& path) {
    FILETIME time{};
    if (RunsOnWindowsNT()) {
        WIN32_FIND_DATAW found;
        const FindHandle search(FindFirstFileW(path.c_str(), &found));
        if (search.Get() != INVALID_HANDLE_VALUE) time = found.ftLastWriteTime;
    } else {
        WIN32_FIND_DATAA found;
        const FindHandle search(FindFirstFileA(ToSystemCodePage(path).c_str(), &found));
        if (search.Get() != INVALID_HANDLE_VALUE) time = found.ftLastWriteTime;
    }
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// On the 9x family this is true only when the path survives a round trip through the system code
// page unchanged and fits in MAX_PATH bytes, so the ANSI call names the same file. A character the
// code page lacks makes it false.
bool PathReachesSystemWhole(const std::wstring& path) {
    if (RunsOnWindowsNT()) return true;
    const std::string ansi = ToSystemCodePage(path);
    return !ansi.empty() && ansi.size() < MAX_PATH && FromSystemCodePage(ansi) == path;
}

bool RenameFile(const std::wstring& from, const std::wstring& to) {
    if (RunsOnWindowsNT()) return MoveFileW(from.c_str(), to.c_str()) != FALSE;
    return MoveFileA(ToSystemCodePage(from).c_str(), ToSystemCodePage(to).c_str()) != FALSE;
}

bool ReplaceFileByRename(const std::wstring& from, const std::wstring& to) {
    // Looked up, not imported: the 9x loader would refuse a program that imports it.
    using MoveFileExFunction = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    const auto moveFileEx = kernel ? reinterpret_cast<MoveFileExFunction>(reinterpret_cast<void*>(
                                         GetProcAddress(kernel, "MoveFileExW")))
                                   : nullptr;
    // On the 9x family this fails with ERROR_CALL_NOT_IMPLEMENTED even when the export is found,
    // so callers can tell this case from a real move failure through GetLastError.
    if (!RunsOnWindowsNT() || moveFileEx == nullptr) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return false;
    }
    // An existing target is replaced, and write-through makes the call return only once the move
    // has reached the disk.
    return moveFileEx(from.c_str(), to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

// For the wide path, a result equal to the buffer size means the name was cut, so the buffer
// doubles and the call repeats. Example: a 300-unit path is cut at 260 and fits at 520.
std::wstring ModuleFileName() {
    if (RunsOnWindowsNT()) {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length =
                GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length == 0) return {};
            if (length < path.size()) return path.substr(0, length);
            path.resize(path.size() * 2);
        }
    }
    // An NT system running the program in its 9x mode can give a path longer than MAX_PATH
    // bytes in the system code page (the file functions then refuse what lies beside it:
    // PathReachesSystemWhole). A path cut by the buffer ends at the buffer's end or one byte
    // short of it, where a double-byte character did not fit; one cut shorter names no file.
    std::string path(4 * MAX_PATH, '\0');
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A result too close to the buffer's end is treated as cut and gives an empty string.
    if (length == 0 || length + 1 >= path.size()) return {};
    path.resize(length);
    // Only a path shorter than MAX_PATH bytes can be checked with the ANSI file functions. A
    // longer path is returned unchecked.
    if (length < MAX_PATH) {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return {};
        }
    }
    return FromSystemCodePage(path);
}

// The W or A call decides whether the dialog's window is Unicode, and so which text form its
// procedure receives in messages.
INT_PTR DialogBoxFromTemplate(UINT templateId, HWND parent, DLGPROC procedure, LPARAM parameter) {
    if (RunsOnWindowsNT()) {
        return DialogBoxParamW(ProgramInstance(), MAKEINTRESOURCEW(templateId), parent, procedure,
                               parameter);
    }
    return DialogBoxParamA(ProgramInstance(), MAKEINTRESOURCEA(templateId), parent, procedure,
                           parameter);
}

LONG_PTR GetWindowValue(HWND window, int index) {
    return RunsOnWindowsNT() ? GetWindowLongPtrW(window, index) : GetWindowLongPtrA(window, index);
}

LONG_PTR SetWindowValue(HWND window, int index, LONG_PTR value) {
    return RunsOnWindowsNT() ? SetWindowLongPtrW(window, index, value)
                             : SetWindowLongPtrA(window, index, value);
}

LRESULT SendWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunsOnWindowsNT() ? SendMessageW(window, message, wParam, lParam)
                             : SendMessageA(window, message, wParam, lParam);
}

// On 9x the text is converted, and converted stays alive until SendMessageA returns. A null text
// is sent as an lParam of 0.
LRESULT SendTextMessage(HWND window, UINT message, WPARAM wParam, const wchar_t* text) {
    if (RunsOnWindowsNT()) {
        return SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(text));
    }
    const std::string converted = ToSystemCodePage(text ? text : L"");
    return SendMessageA(window, message, wParam,
                        text ? reinterpret_cast<LPARAM>(converted.c_str()) : 0);
}

BOOL AppendMenuText(HMENU menu, UINT flags, UINT_PTR id, const wchar_t* text) {
    if (RunsOnWindowsNT()) return AppendMenuW(menu, flags, id, text);
    // A null text is passed through as null, not turned into an empty string.
    if (text == nullptr) return AppendMenuA(menu, flags, id, nullptr);
    return AppendMenuA(menu, flags, id, ToSystemCodePage(text).c_str());
}

// LoadIcon returns a shared icon that must not be destroyed. LoadIconResourceSized uses LoadImage
// without LR_SHARED, so its icon belongs to the caller, as CIconHandle expects.
HICON LoadIconResource(UINT iconId) {
    if (RunsOnWindowsNT()) return LoadIconW(ProgramInstance(), MAKEINTRESOURCEW(iconId));
    return LoadIconA(ProgramInstance(), MAKEINTRESOURCEA(iconId));
}

HICON LoadIconResourceSized(UINT iconId, int width, int height) {
    if (RunsOnWindowsNT()) {
        return static_cast<HICON>(LoadImageW(ProgramInstance(), MAKEINTRESOURCEW(iconId),
                                             IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
    }
    return static_cast<HICON>(LoadImageA(ProgramInstance(), MAKEINTRESOURCEA(iconId), IMAGE_ICON,
                                         width, height, LR_DEFAULTCOLOR));
}

// Returns the work area of the monitor the window is mostly on, or of the primary monitor when it
// is on none. Without the multi-monitor functions it falls back to the primary work area from
// SystemParametersInfo, left zeroed if that call fails.
RECT WorkAreaNear(HWND window) {
    using MonitorFromWindowFunction = HMONITOR(WINAPI*)(HWND, DWORD);
    using GetMonitorInfoFunction = BOOL(WINAPI*)(HMONITOR, MONITORINFO*);
    HMODULE user = GetModuleHandleA("USER32.DLL");
    const auto monitorFromWindow = reinterpret_cast<MonitorFromWindowFunction>(
        reinterpret_cast<void*>(user ? GetProcAddress(user, "MonitorFromWindow") : nullptr));
    const auto getMonitorInfo = reinterpret_cast<GetMonitorInfoFunction>(reinterpret_cast<void*>(
        user ? GetProcAddress(user, RunsOnWindowsNT() ? "GetMonitorInfoW" : "GetMonitorInfoA")
             : nullptr));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (monitorFromWindow && getMonitorInfo &&
        getMonitorInfo(monitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        return monitor.rcWork;
    }
    RECT area{};
    if (RunsOnWindowsNT()) {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    } else {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    return area;
}

// GetMessage's result is returned as is: zero on WM_QUIT and -1 on error, so callers must not
// treat it as a plain boolean.
BOOL GetNextMessage(MSG* message) {
    return RunsOnWindowsNT() ? GetMessageW(message, nullptr, 0, 0)
                             : GetMessageA(message, nullptr, 0, 0);
}

LRESULT DispatchWindowMessage(const MSG* message) {
    return RunsOnWindowsNT() ? DispatchMessageW(message) : DispatchMessageA(message);
}
