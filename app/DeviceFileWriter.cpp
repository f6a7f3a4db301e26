#include "app/DeviceFileWriter.h"

#include <windows.h>

#include <utility>

#include "app/CollectDeviceInfo.h"
#include "app/DeviceFilePath.h"
#include "app/DeviceFileText.h"
#include "framework/File.h"

namespace {

// The device file's open flags: create (or truncate), read and write, nobody else in.
constexpr unsigned kDeviceFileFlags = CFile::modeCreate | CFile::modeReadWrite;

// A file that is deleted when the object ends, unless it was kept.
class PendingFile {
public:
    PendingFile() = default;
    ~PendingFile() {
        if (!m_path.empty()) DeleteFileW(m_path.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    void Adopt(std::wstring path) { m_path = std::move(path); }
    const std::wstring& Path() const { return m_path; }
    void Keep() { m_path.clear(); }

private:
    std::wstring m_path;
};

// Opens a temporary sibling of devicePath that did not exist before. Names left over by an
// earlier run are passed over, never opened.
bool CreateTemporary(const std::wstring& devicePath, CFile& file, PendingFile& pending) {
    for (int attempt = 0; attempt < kTemporaryNameCount; ++attempt) {
        const std::wstring path = TemporaryPathFor(devicePath, attempt);
        CFileException error;
        if (file.Open(path.c_str(), kDeviceFileFlags | CFile::modeCreateNew, &error)) {
            pending.Adopt(path);
            return true;
        }
        if (error.m_lOsError != ERROR_FILE_EXISTS && error.m_lOsError != ERROR_ALREADY_EXISTS) {
            return false;
        }
    }
    return false;
}

}  // namespace

std::wstring GetModuleDirectory() {
    wchar_t buffer[file_open::kMaxPathUnits];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, file_open::kMaxPathUnits);
    if (length == 0 || length >= file_open::kMaxPathUnits) return {};
    return ModuleDirectoryOf(std::wstring_view(buffer, length));
}

bool ReplaceDeviceFile(const std::wstring& devicePath, std::string_view text) {
    if (devicePath.size() >= file_open::kMaxPathUnits) return false;
    PendingFile pending;  // declared before the file: the handle closes before the delete
    CFile file;
    if (!CreateTemporary(devicePath, file, pending)) return false;
    file.SetFilePath(devicePath);
    file.Write(text.data(), static_cast<unsigned>(text.size()));
    file.Flush();
    file.Close();
    if (!MoveFileExW(pending.Path().c_str(), devicePath.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return false;
    }
    pending.Keep();
    return true;
}

bool WriteDeviceFile(const std::wstring& mac) {
    const std::wstring directory = GetModuleDirectory();
    if (directory.empty()) return false;
    const std::wstring path = DeviceFilePath(directory, mac);
    hwinfo::DeviceInfoRecord record{};
    if (CollectDeviceInfo(record.data(), static_cast<std::int32_t>(record.size())) == 0) {
        return false;
    }
    return ReplaceDeviceFile(path, FormatDeviceFileText(record));
}
