// Drives the tool's dialog from a second process of the same Wine session, as a user
// would, and prints what it sees, one UTF-8 line per fact. Usage:
//   VarnolDriver [--exe NAME] [--caption TEXT] [--pid N] [--timeout MS] COMMAND [+ COMMAND]...
// Commands run in order; the first that fails ends the run with exit status 1.
//   launch PATH        start a program, wait until its dialog answers: "ready ms=.. pid=.."
//   wait | alive       find the dialog / check that it still answers
//   combo              entries of the drop-down (control 129) and the selected index
//   controls           the dialog's controls in child order: "control ID CLASS TEXT"
//   select I           select entry I and notify the dialog (CBN_SELCHANGE), as the control does
//   click ID           BM_CLICK, posted, on a control of the dialog
//   clickboth PID ID   the same on the dialog of process PID too, right after, so that both
//                      programs handle their click at the same time
//   key enter|esc      WM_KEYDOWN/WM_KEYUP posted to the control with the dialog thread's focus:
//                      the modal loop's dialog manager turns them into the default button's
//                      command (DM_GETDEFID, or the focused default button) or IDCANCEL, as for
//                      a real key; the X keyboard and focus are not involved
//   syscommand CODE    WM_SYSCOMMAND posted to the dialog (0x10 About, 0xF060 close)
//   msgbox [MS]        wait for a message box owned by the dialog: caption, text, icon, buttons;
//                      after a click in the same run, first "msgbox since_click_ms=.."
//   nomsgbox MS        succeed when none appears within MS
//   ok                 press the message box's OK button and wait until the box is gone
//   rect ID            screen rectangle and centre of a control, for a real pointer click
//   activate           make the dialog the foreground window and draw its frame so: "active 1".
//                      With no window manager Wine's desktop never gets the X focus and keeps
//                      drawing the active window's caption as inactive
//   waitexit [MS]      wait until the dialog's process has ended; after a launch in the same
//                      run, also the time from that launch: "exited code=.. since_launch_ms=.."
//   timeget PATH       delete PATH, press IDOK, time until PATH holds 137 bytes and a box shows
//   hold PATH MS       keep PATH open with share mode 0 (nobody else may open it) for MS
//   target PID         the following commands go to the dialog of process PID
//   waitevent NAME [MS]  create the named event NAME and wait until another program sets it
//                      (the holder, once it holds a file), so that the next command follows at once
//   windows | adapters | sleep MS   diagnostics
#include <iphlpapi.h>
#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

#include "tests/e2e/driver/IconMatch.h"
#include "tests/e2e/driver/Output.h"
#include "tests/e2e/driver/Windows.h"

namespace {

using driver::Line;
using driver::Utf8;

struct Session {
    driver::Target target;
    DWORD timeoutMs = 15000;
    HWND dialog = nullptr;
    double launchedAtMs = -1;
    double clickedAtMs = -1;
};

using Args = std::vector<std::wstring>;

struct Failure {
    std::string reason;
};

double Milliseconds() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::string Format(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", value);
    return text;
}

long Number(const Args& args, size_t index, const char* what) {
    if (index >= args.size()) throw Failure{std::string("missing ") + what};
    return std::wcstol(args[index].c_str(), nullptr, 0);
}

HWND Dialog(Session& session) {
    if (session.dialog && IsWindow(session.dialog)) return session.dialog;
    session.dialog = driver::WaitForDialog(session.target, session.timeoutMs);
    if (!session.dialog) throw Failure{"no dialog"};
    session.target.pid = driver::ProcessOf(session.dialog);
    return session.dialog;
}

HWND Control(Session& session, int id) {
    HWND control = GetDlgItem(Dialog(session), id);
    if (!control) throw Failure{"no control " + std::to_string(id)};
    return control;
}

std::wstring ComboText(HWND combo, int index) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

HWND WaitForBox(Session& session, DWORD timeoutMs) {
    HWND dialog = Dialog(session);
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND box = driver::FindOwnedBox(dialog)) {
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(box, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored);
            return box;
        }
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(5);
    }
}

void PrintBox(HWND box) {
    const auto contents = driver::ReadBox(box);
    Line("msgbox");
    Line("caption", contents.caption);
    Line("text", contents.text);
    std::string icon = "none";
    for (int attempt = 0; attempt < 20; ++attempt) {
        // The box may not have painted yet right after it appeared.
        Sleep(50);
        icon = driver::IdentifyIcon(contents.icon);
        if (icon.rfind("unknown", 0) != 0 && (icon != "none" || !contents.icon)) break;
    }
    Line("icon " + icon);
    Line("buttons " + std::to_string(contents.buttons.size()));
    for (HWND button : contents.buttons) {
        Line("button " + std::to_string(GetDlgCtrlID(button)) + " " +
             Utf8(driver::WindowText(button)));
    }
}

BOOL CALLBACK PrintControlLine(HWND control, LPARAM) {
    Line(
        "control " + std::to_string(GetDlgCtrlID(control)) + " " + Utf8(driver::ClassName(control)),
        driver::WindowText(control));
    return TRUE;
}

BOOL CALLBACK PrintWindowLine(HWND window, LPARAM) {
    Line("window pid=" + std::to_string(driver::ProcessOf(window)) + " visible=" +
         (IsWindowVisible(window) ? "1" : "0") + " class=" + Utf8(driver::ClassName(window)) +
         " caption=" + Utf8(driver::WindowText(window)));
    return TRUE;
}

void PostKey(HWND window, WPARAM key, UINT scan) {
    PostMessageW(window, WM_KEYDOWN, key, 1 | (scan << 16));
    PostMessageW(window, WM_KEYUP, key, 1 | (scan << 16) | 0xC0000000u);
}

void Run(Session& session, const Args& args) {
    const std::wstring& command = args[0];
    if (command == L"launch") {
        if (args.size() < 2) throw Failure{"missing executable"};
        std::wstring path = args[1];
        std::wstring directory = path.substr(0, path.find_last_of(L'\\') + 1);
        std::wstring commandLine = L"\"" + path + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        // No standard handles: under Wine the program would otherwise keep this process's
        // output pipe open, and the script reading it would wait for the program to end.
        startup.dwFlags = STARTF_USESTDHANDLES;
        PROCESS_INFORMATION process{};
        const double start = Milliseconds();
        session.launchedAtMs = start;
        if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            directory.empty() ? nullptr : directory.c_str(), &startup, &process)) {
            throw Failure{"cannot start, error " + std::to_string(GetLastError())};
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        session.target.pid = process.dwProcessId;
        session.dialog = nullptr;
        Dialog(session);
        Line("ready ms=" + Format(Milliseconds() - start) +
             " pid=" + std::to_string(session.target.pid));
    } else if (command == L"wait") {
        Dialog(session);
        Line("dialog pid=" + std::to_string(session.target.pid));
    } else if (command == L"combo") {
        HWND combo = Control(session, 129);
        const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
        Line("count " + std::to_string(count));
        for (int i = 0; i < count; ++i) Line("item " + std::to_string(i), ComboText(combo, i));
        Line("selected " + std::to_string(SendMessageW(combo, CB_GETCURSEL, 0, 0)));
    } else if (command == L"controls") {
        EnumChildWindows(Dialog(session), PrintControlLine, 0);
    } else if (command == L"select") {
        const int index = static_cast<int>(Number(args, 1, "index"));
        HWND combo = Control(session, 129);
        if (SendMessageW(combo, CB_SETCURSEL, index, 0) != index) throw Failure{"no such entry"};
        // What the control itself sends its parent when the user picks an entry.
        SendMessageW(Dialog(session), WM_COMMAND, MAKEWPARAM(129, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
        Line("selected " + std::to_string(index), ComboText(combo, index));
    } else if (command == L"click") {
        const int id = static_cast<int>(Number(args, 1, "control id"));
        // Posted: the button's handler may run a modal message box for a long time.
        PostMessageW(Control(session, id), BM_CLICK, 0, 0);
        session.clickedAtMs = Milliseconds();
        Line("clicked " + std::to_string(id));
    } else if (command == L"clickboth") {
        driver::Target other = session.target;
        other.pid = static_cast<DWORD>(Number(args, 1, "pid"));
        const int id = static_cast<int>(Number(args, 2, "control id"));
        HWND otherDialog = driver::WaitForDialog(other, session.timeoutMs);
        HWND otherControl = otherDialog ? GetDlgItem(otherDialog, id) : nullptr;
        if (!otherControl)
            throw Failure{"no control " + std::to_string(id) + " in the other dialog"};
        HWND control = Control(session, id);
        PostMessageW(control, BM_CLICK, 0, 0);
        PostMessageW(otherControl, BM_CLICK, 0, 0);
        Line("clicked " + std::to_string(id) + " in both");
    } else if (command == L"key") {
        if (args.size() < 2) throw Failure{"missing key"};
        // The keys go where the dialog's thread has its focus; right after a message box
        // closes the focus is restored a moment later.
        HWND dialog = Dialog(session);
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        const DWORD start = GetTickCount();
        while (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info),
               !IsChild(dialog, info.hwndFocus) && GetTickCount() - start < session.timeoutMs) {
            Sleep(5);
        }
        HWND target = IsChild(dialog, info.hwndFocus) ? info.hwndFocus : dialog;
        if (args[1] == L"enter") {
            PostKey(target, VK_RETURN, 0x1C);
        } else if (args[1] == L"esc") {
            PostKey(target, VK_ESCAPE, 0x01);
        } else {
            throw Failure{"unknown key"};
        }
        Line("key " + Utf8(args[1]) + " focus=" + Utf8(driver::ClassName(target)) +
             " id=" + std::to_string(GetDlgCtrlID(target)));
    } else if (command == L"syscommand") {
        const long code = Number(args, 1, "command");
        PostMessageW(Dialog(session), WM_SYSCOMMAND, static_cast<WPARAM>(code), 0);
        Line("syscommand " + std::to_string(code));
    } else if (command == L"msgbox") {
        const DWORD wait = args.size() > 1 ? Number(args, 1, "ms") : session.timeoutMs;
        HWND box = WaitForBox(session, wait);
        if (!box) {
            Line("msgbox none");
            throw Failure{"no message box"};
        }
        if (session.clickedAtMs >= 0) {
            Line("msgbox since_click_ms=" + Format(Milliseconds() - session.clickedAtMs));
        }
        PrintBox(box);
    } else if (command == L"nomsgbox") {
        HWND box = WaitForBox(session, Number(args, 1, "ms"));
        if (box) {
            PrintBox(box);
            throw Failure{"a message box appeared"};
        }
        Line("msgbox none");
    } else if (command == L"ok") {
        HWND box = WaitForBox(session, session.timeoutMs);
        if (!box) throw Failure{"no message box"};
        HWND button = GetDlgItem(box, IDOK);
        if (!button) throw Failure{"message box without OK"};
        PostMessageW(button, BM_CLICK, 0, 0);
        const DWORD start = GetTickCount();
        while (IsWindow(box) && IsWindowVisible(box)) {
            if (GetTickCount() - start >= session.timeoutMs) throw Failure{"box stays"};
            Sleep(5);
        }
        Line("dismissed");
    } else if (command == L"rect") {
        RECT rect{};
        GetWindowRect(Control(session, static_cast<int>(Number(args, 1, "control id"))), &rect);
        Line("rect " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
             std::to_string(rect.right) + " " + std::to_string(rect.bottom) + " center " +
             std::to_string((rect.left + rect.right) / 2) + " " +
             std::to_string((rect.top + rect.bottom) / 2));
    } else if (command == L"activate") {
        HWND dialog = Dialog(session);
        SetForegroundWindow(dialog);
        const DWORD start = GetTickCount();
        while (GetForegroundWindow() != dialog) {
            if (GetTickCount() - start >= session.timeoutMs) throw Failure{"not activated"};
            Sleep(5);
        }
        SendMessageW(dialog, WM_NCACTIVATE, TRUE, 0);
        Line("active 1");
    } else if (command == L"waitexit") {
        // With the process known, its dialog may already be gone (a key or click just closed it).
        if (session.target.pid == 0) Dialog(session);
        HANDLE process =
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, session.target.pid);
        if (!process) {
            Line("exited");
            return;
        }
        const DWORD wait = args.size() > 1 ? Number(args, 1, "ms") : session.timeoutMs;
        const bool ended = WaitForSingleObject(process, wait) == WAIT_OBJECT_0;
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
        if (!ended) throw Failure{"process still running"};
        std::string line = "exited code=" + std::to_string(code);
        if (session.launchedAtMs >= 0) {
            line += " since_launch_ms=" + Format(Milliseconds() - session.launchedAtMs);
        }
        Line(line);
    } else if (command == L"alive") {
        HWND dialog = Dialog(session);
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored)) {
            throw Failure{"dialog does not answer"};
        }
        Line(std::string("dialog alive enabled=") + (IsWindowEnabled(dialog) ? "1" : "0"));
    } else if (command == L"timeget") {
        if (args.size() < 2) throw Failure{"missing device file path"};
        HWND button = Control(session, IDOK);
        DeleteFileW(args[1].c_str());
        const double start = Milliseconds();
        PostMessageW(button, BM_CLICK, 0, 0);
        double fileMs = -1, boxMs = -1;
        HWND box = nullptr;
        while (fileMs < 0 || !box) {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            if (fileMs < 0 && GetFileAttributesExW(args[1].c_str(), GetFileExInfoStandard, &data) &&
                data.nFileSizeLow == 137) {
                fileMs = Milliseconds() - start;
            }
            if (!box && (box = driver::FindOwnedBox(session.dialog)))
                boxMs = Milliseconds() - start;
            if (Milliseconds() - start > session.timeoutMs) throw Failure{"no result"};
        }
        Line("get file_ms=" + Format(fileMs) + " msgbox_ms=" + Format(boxMs));
    } else if (command == L"windows") {
        EnumWindows(PrintWindowLine, 0);
    } else if (command == L"hold") {
        if (args.size() < 3) throw Failure{"missing path or time"};
        HANDLE file = CreateFileW(args[1].c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            throw Failure{"cannot open, error " + std::to_string(GetLastError())};
        }
        Line("holding");
        Sleep(static_cast<DWORD>(Number(args, 2, "ms")));
        CloseHandle(file);
        Line("released");
    } else if (command == L"target") {
        session.target.pid = static_cast<DWORD>(Number(args, 1, "pid"));
        session.dialog = nullptr;
        Line("target " + std::to_string(session.target.pid));
    } else if (command == L"waitevent") {
        if (args.size() < 2) throw Failure{"missing event name"};
        HANDLE event = CreateEventW(nullptr, TRUE, FALSE, args[1].c_str());
        if (!event) throw Failure{"cannot create the event"};
        const DWORD wait = args.size() > 2 ? Number(args, 2, "ms") : session.timeoutMs;
        const bool set = WaitForSingleObject(event, wait) == WAIT_OBJECT_0;
        CloseHandle(event);
        if (!set) throw Failure{"the event was not set"};
        Line("event set");
    } else if (command == L"sleep") {
        Sleep(static_cast<DWORD>(Number(args, 1, "ms")));
    } else if (command == L"adapters") {
        ULONG size = 0;
        GetAdaptersInfo(nullptr, &size);
        std::vector<unsigned char> buffer(size ? size : 1);
        auto* info = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
        if (GetAdaptersInfo(info, &size) != NO_ERROR) info = nullptr;
        Line("answer size=" + std::to_string(size) + " record=" +
             std::to_string(info && info->Next
                                ? reinterpret_cast<unsigned char*>(info->Next) - buffer.data()
                                : 0));
        for (; info; info = info->Next) {
            std::string mac;
            for (UINT i = 0; i < info->AddressLength; ++i) {
                char pair[4];
                std::snprintf(pair, sizeof(pair), i ? "-%02X" : "%02X", info->Address[i]);
                mac += pair;
            }
            Line(std::string("adapter ") + info->AdapterName + " " + info->Description + " " + mac);
        }
    } else {
        throw Failure{"unknown command " + Utf8(command)};
    }
}

// Wine hands the command line over in the host's locale, which may not exist; the scripts
// therefore pass any non-ASCII text percent-encoded as UTF-8 ("%E7%A1%AC").
std::wstring Decode(const wchar_t* arg) {
    std::string bytes;
    for (const wchar_t* p = arg; *p; ++p) {
        if (p[0] == L'%' && iswxdigit(p[1]) && iswxdigit(p[2])) {
            const wchar_t pair[3] = {p[1], p[2], 0};
            bytes += static_cast<char>(std::wcstoul(pair, nullptr, 16));
            p += 2;
        } else {
            bytes += static_cast<char>(*p & 0x7F);
        }
    }
    return driver::Wide(bytes);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Session session;
    std::vector<Args> commands(1);
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == L'-' && argv[i][1] == L'-'; i += 2) {
        const std::wstring option = argv[i];
        if (option == L"--exe")
            session.target.exe = Decode(argv[i + 1]);
        else if (option == L"--caption")
            session.target.caption = Decode(argv[i + 1]);
        else if (option == L"--pid")
            session.target.pid = std::wcstoul(argv[i + 1], nullptr, 0);
        else if (option == L"--timeout")
            session.timeoutMs = std::wcstoul(argv[i + 1], nullptr, 0);
        else
            return 2;
    }
    for (; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"+")
            commands.emplace_back();
        else
            commands.back().push_back(Decode(argv[i]));
    }
    for (const auto& command : commands) {
        if (command.empty()) return 2;
        try {
            Run(session, command);
        } catch (const Failure& failure) {
            Line("error " + Utf8(command[0]) + ": " + failure.reason);
            return 1;
        }
    }
    return 0;
}
