#include "tests/e2e/driver/Windows.h"

#include <tlhelp32.h>

#include <memory>

namespace driver {

namespace {

struct SnapshotCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Snapshot = std::unique_ptr<void, SnapshotCloser>;

std::wstring ExeNameOf(DWORD pid) {
    Snapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (snapshot.get() == INVALID_HANDLE_VALUE) {
        snapshot.release();
        return {};
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == pid) return entry.szExeFile;
    }
    return {};
}

struct DialogSearch {
    const Target* target;
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<DialogSearch*>(param);
    if (!IsWindowVisible(window) || ClassName(window) != L"#32770" ||
        WindowText(window) != search->target->caption) {
        return TRUE;
    }
    const DWORD pid = ProcessOf(window);
    if (search->target->pid != 0
            ? pid != search->target->pid
            : lstrcmpiW(ExeNameOf(pid).c_str(), search->target->exe.c_str()) != 0) {
        return TRUE;
    }
    search->found = window;
    return FALSE;
}

struct BoxSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK MatchBox(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<BoxSearch*>(param);
    if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == search->owner &&
        ClassName(window) == L"#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
    auto* box = reinterpret_cast<BoxContents*>(param);
    if (!IsWindowVisible(child)) return TRUE;
    const std::wstring cls = ClassName(child);
    if (lstrcmpiW(cls.c_str(), L"Button") == 0) {
        box->buttons.push_back(child);
    } else if (lstrcmpiW(cls.c_str(), L"Static") == 0) {
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            box->icon = child;
        } else if (box->text.empty()) {
            box->text = WindowText(child);
        }
    }
    return TRUE;
}

}  // namespace

std::wstring WindowText(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return text;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

DWORD ProcessOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

bool ProcessAlive(DWORD pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) return false;
    const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return alive;
}

HWND FindDialog(const Target& target) {
    DialogSearch search{&target, nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForDialog(const Target& target, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        HWND dialog = FindDialog(target);
        DWORD_PTR ignored = 0;
        // Answering a message means OnInitDialog has returned and the modal loop runs.
        if (dialog &&
            SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored)) {
            return dialog;
        }
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(1);
    }
}

HWND FindOwnedBox(HWND dialog) {
    BoxSearch search{dialog, nullptr};
    EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BoxContents ReadBox(HWND box) {
    BoxContents contents;
    contents.caption = WindowText(box);
    EnumChildWindows(box, CollectChild, reinterpret_cast<LPARAM>(&contents));
    return contents;
}

}  // namespace driver
