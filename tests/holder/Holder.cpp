// Opens files for a moment, as scanners, indexers and sync clients do on Windows: read access,
// sharing read and write but not deletion, so that nobody can rename or delete the file while
// it is held. Prints one UTF-8 line per fact. Usage:
//   VarnolHolder watch DIR MS          hold each file that is added to, changed in or renamed
//                                      into DIR for MS ms, one at a time, until ended:
//                                      "held NAME" for each
//   VarnolHolder hold PATH MS [EVENT]  hold PATH for MS ms: "held", then "released". With EVENT,
//                                      first wait until another program has created that named
//                                      event, and set it once the file is held
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace {

class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() {
        if (Valid()) CloseHandle(m_handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool Valid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

void Line(const std::wstring& text) {
    std::string line(static_cast<std::size_t>(text.size()) * 3 + 1, '\0');
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), line.data(),
                            static_cast<int>(line.size()), nullptr, nullptr);
    line.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    line += '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
}

HANDLE OpenAsAScannerDoes(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A file that its writer still holds exclusively is tried again until the writer lets go.
HANDLE OpenOnceFree(const std::wstring& path) {
    const DWORD start = GetTickCount();
    for (;;) {
        HANDLE file = OpenAsAScannerDoes(path);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION ||
            GetTickCount() - start > 2000) {
            return file;
        }
    }
}

int Watch(const std::wstring& directory, DWORD holdMs) {
    Handle watched(CreateFileW(directory.c_str(), FILE_LIST_DIRECTORY,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!watched.Valid()) {
        Line(L"cannot watch, error " + std::to_wstring(GetLastError()));
        return 1;
    }
    // DWORD-aligned, as the notification records require.
    std::vector<std::uint32_t> buffer(16384);
    Line(L"watching");
    for (;;) {
        DWORD size = 0;
        if (!ReadDirectoryChangesW(watched.Get(), buffer.data(),
                                   static_cast<DWORD>(buffer.size() * sizeof(buffer[0])), FALSE,
                                   FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                                       FILE_NOTIFY_CHANGE_LAST_WRITE,
                                   &size, nullptr, nullptr)) {
            Line(L"watch ended, error " + std::to_wstring(GetLastError()));
            return 1;
        }
        std::vector<std::wstring> names;
        std::set<std::wstring> seen;
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
        for (DWORD offset = 0; size != 0 && offset + sizeof(FILE_NOTIFY_INFORMATION) <= size;) {
            const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(bytes + offset);
            const std::size_t length = record->FileNameLength / sizeof(wchar_t);
            if (offset + offsetof(FILE_NOTIFY_INFORMATION, FileName) + length * sizeof(wchar_t) >
                size) {
                break;
            }
            std::wstring name(record->FileName, length);
            if (record->Action != FILE_ACTION_REMOVED &&
                record->Action != FILE_ACTION_RENAMED_OLD_NAME && seen.insert(name).second) {
                names.push_back(std::move(name));
            }
            if (record->NextEntryOffset == 0) break;
            offset += record->NextEntryOffset;
        }
        for (const std::wstring& name : names) {
            Handle file(OpenOnceFree(directory + L"\\" + name));
            if (!file.Valid()) continue;
            Line(L"held " + name);
            Sleep(holdMs);
        }
    }
}

// The event that another program created, once it exists; null after ten seconds without it.
HANDLE EventOnceCreated(const wchar_t* name) {
    const DWORD start = GetTickCount();
    for (;;) {
        HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
        if (event != nullptr || GetTickCount() - start > 10000) return event;
        Sleep(1);
    }
}

int Hold(const std::wstring& path, DWORD holdMs, const wchar_t* eventName) {
    Handle event(eventName ? EventOnceCreated(eventName) : nullptr);
    if (eventName && !event.Valid()) {
        Line(L"no event");
        return 1;
    }
    {
        Handle file(OpenAsAScannerDoes(path));
        if (!file.Valid()) {
            Line(L"cannot open, error " + std::to_wstring(GetLastError()));
            return 1;
        }
        if (event.Valid()) SetEvent(event.Get());
        Line(L"held");
        Sleep(holdMs);
    }
    Line(L"released");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == L"watch") {
        return Watch(args[1], wcstoul(args[2].c_str(), nullptr, 10));
    }
    if (args.size() >= 3 && args[0] == L"hold") {
        return Hold(args[1], wcstoul(args[2].c_str(), nullptr, 10),
                    args.size() >= 4 ? args[3].c_str() : nullptr);
    }
    Line(L"usage: VarnolHolder watch DIR MS | hold PATH MS [EVENT]");
    return 2;
}
