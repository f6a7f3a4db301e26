// The device-file writer and CFile against the real file system (Wine's here).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/DeviceFilePath.h"
#include "app/DeviceFileWriter.h"
#include "framework/File.h"
#include "framework/WindowsFamily.h"

namespace fs = std::filesystem;

namespace {

const std::string kText = [] {
    std::string text = "0A";
    for (int i = 1; i < 46; ++i) text += " FF";
    return text;
}();

// A fresh directory below the temporary directory, removed with everything in it.
class ScratchDirectory {
public:
    ScratchDirectory() {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        m_path = fs::path(base) / (L"varnol-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(++s_counter));
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // The directory as GetModuleDirectory gives one: with its trailing backslash.
    std::wstring Directory() const { return m_path.wstring() + L"\\"; }
    std::set<std::wstring> Names() const {
        std::set<std::wstring> names;
        for (const auto& entry : fs::directory_iterator(m_path)) {
            names.insert(entry.path().filename().wstring());
        }
        return names;
    }

private:
    static inline int s_counter = 0;
    fs::path m_path;
};

std::string ReadAll(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::wstring& path, const std::string& bytes) {
    std::ofstream(fs::path(path), std::ios::binary) << bytes;
}

struct Handle {
    HANDLE value;
    ~Handle() {
        if (value != INVALID_HANDLE_VALUE) CloseHandle(value);
    }
};

Handle OpenShared(const std::wstring& path, DWORD shareMode) {
    return {CreateFileW(path.c_str(), GENERIC_READ, shareMode, nullptr, OPEN_EXISTING, 0, nullptr)};
}

// The test command says which family this run stands for, so that a run meant for the 9x road
// cannot quietly take the NT one.
TEST(WindowsFamily, IsTheOneThisRunStandsFor) {
    const char* expected = std::getenv("VARNOL_EXPECTED_FAMILY");
    if (expected == nullptr) GTEST_SKIP() << "VARNOL_EXPECTED_FAMILY is not set";
    EXPECT_EQ(RunsOnWindowsNT(), std::string(expected) == "nt");
}

TEST(GetModuleDirectory, IsTheExecutablesDirectoryWithItsBackslash) {
    wchar_t module[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    const std::wstring directory = GetModuleDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), L'\\');
    EXPECT_EQ(std::wstring(module, length).rfind(directory, 0), 0u);
    EXPECT_EQ(std::wstring(module, length).find(L'\\', directory.size()), std::wstring::npos);
}

TEST(CFile, DeviceFlagsCreateTruncateAndKeepOthersOutWhileOpen) {
    ScratchDirectory scratch;
    const std::wstring path = scratch.Directory() + L"file.dev";
    WriteAll(path, std::string(500, 'x'));
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
        EXPECT_EQ(ReadAll(path), "") << "an existing file is truncated when opened";
        Handle other = OpenShared(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        EXPECT_EQ(other.value, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        file.Write("AB", 2);
    }  // the destructor closes the handle
    Handle after = OpenShared(path, FILE_SHARE_READ);
    EXPECT_NE(after.value, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadAll(path), "AB");
}

TEST(CFile, ExclusiveCreationRefusesAnExistingFile) {
    ScratchDirectory scratch;
    const std::wstring path = scratch.Directory() + L"taken";
    WriteAll(path, "old");
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(path.c_str(), CFile::modeCreateNew | CFile::modeReadWrite, &error));
    EXPECT_EQ(error.m_lOsError, ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadAll(path), "old");
}

TEST(CFile, RefusesPathsOf260UnitsBeforeTheSystemSeesThem) {
    CFile file;
    CFileException error;
    const std::wstring path = L"C:\\" + std::wstring(257, L'a');
    ASSERT_EQ(path.size(), 260u);
    EXPECT_FALSE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::badPath);
    EXPECT_EQ(error.m_strFileName, path);
}

TEST(CFile, AFailedWriteRaisesWithTheCauseAndTheFileName) {
    ScratchDirectory scratch;
    const std::wstring path = scratch.Directory() + L"read-only-handle";
    WriteAll(path, "old");
    try {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
        file.SetFilePath(L"C:\\shown.dev");
        file.Write("AB", 2);
        FAIL() << "no exception";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::accessDenied);
        EXPECT_EQ(error.m_strFileName, L"C:\\shown.dev");
    }
    // The exception left the file's scope: its handle is closed, the file untouched.
    EXPECT_EQ(ReadAll(path), "old");
}

TEST(ReplaceDeviceFile, CreatesTheFileWithExactlyTheText) {
    ScratchDirectory scratch;
    const std::wstring path = scratch.Directory() + L"00-1A-2B-3C-4D-5E.dev";
    ASSERT_TRUE(ReplaceDeviceFile(path, kText));
    EXPECT_EQ(ReadAll(path), kText);
    EXPECT_EQ(scratch.Names(), std::set<std::wstring>{L"00-1A-2B-3C-4D-5E.dev"});
}

TEST(ReplaceDeviceFile, ALongerFileBecomesExactly137Bytes) {
    ScratchDirectory scratch;
    const std::wstring path = scratch.Directory() + L"A.dev";
    WriteAll(path, std::string(4096, 'z'));
    ASSERT_TRUE(ReplaceDeviceFile(path, kText));
    EXPECT_EQ(ReadAll(path).size(), 137u);
    EXPECT_EQ(ReadAll(path), kText);
    EXPECT_EQ(scratch.Names(), std::set<std::wstring>{L"A.dev"});
}

TEST(ReplaceDeviceFile, AFileHeldOpenByAnotherHandleStaysAsItWas) {
    ScratchDirectory scratch;
    const std::wstring path = scratch.Directory() + L"held.dev";
    WriteAll(path, "earlier contents");
    {
        Handle holder{CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr)};
        ASSERT_NE(holder.value, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(ReplaceDeviceFile(path, kText));
    }
    EXPECT_EQ(ReadAll(path), "earlier contents");
    EXPECT_EQ(scratch.Names(), std::set<std::wstring>{L"held.dev"});
}

// Left by runs that were killed while writing: every name taken, empty and half-written.
TEST(ReplaceDeviceFile, ReclaimsEveryStaleTemporaryAndTouchesNoOtherFile) {
    ScratchDirectory scratch;
    const std::wstring path = scratch.Directory() + L"B.dev";
    for (int attempt = 0; attempt < kTemporaryNameCount; ++attempt) {
        WriteAll(TemporaryPathFor(path, attempt), attempt % 2 ? kText.substr(0, 46) : "");
    }
    const std::set<std::wstring> others = {L"B.~0",  L"B.~000",    L"AB.~00",
                                           L"B.~-1", L"B.~00.txt", L"B.dev.~00"};
    for (const std::wstring& name : others) WriteAll(scratch.Directory() + name, "not ours");
    ASSERT_TRUE(ReplaceDeviceFile(path, kText));
    EXPECT_EQ(ReadAll(path), kText);
    std::set<std::wstring> expected = others;
    expected.insert(L"B.dev");
    EXPECT_EQ(scratch.Names(), expected);
}

// Another run of the program in the middle of its own write holds its temporary open.
TEST(ReplaceDeviceFile, LeavesATemporaryThatAnotherRunStillHolds) {
    ScratchDirectory scratch;
    const std::wstring path = scratch.Directory() + L"C.dev";
    const std::wstring busy = TemporaryPathFor(path, 0);
    {
        Handle writer{CreateFileW(busy.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)};
        ASSERT_NE(writer.value, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(writer.value, "0A FF", 5, &written, nullptr);
        ASSERT_TRUE(ReplaceDeviceFile(path, kText));
        EXPECT_EQ(ReadAll(path), kText);
    }
    EXPECT_EQ(ReadAll(busy), "0A FF");
    EXPECT_EQ(scratch.Names(),
              (std::set<std::wstring>{L"C.dev", busy.substr(busy.rfind(L'\\') + 1)}));
}

// Windows itself refuses to replace a read-only file; Wine's MoveFileEx would not.
TEST(ReplaceDeviceFile, AReadOnlyDeviceFileIsLeftAsItIs) {
    ScratchDirectory scratch;
    const std::wstring path = scratch.Directory() + L"D.dev";
    WriteAll(path, "kept");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(ReplaceDeviceFile(path, kText));
    EXPECT_EQ(ReadAll(path), "kept");
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY,
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(scratch.Names(), std::set<std::wstring>{L"D.dev"});
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Where a file cannot be replaced in one step (the 9x family) the device file steps aside to
// its backup name; a backup left by an interrupted run never outlives the next get, and where
// the device file itself went missing the backup is the earlier text until the new one stands.
TEST(ReplaceDeviceFile, ABackupLeftByAnInterruptedRunIsGoneAfterTheNextGet) {
    for (const bool deviceFileThere : {true, false}) {
        SCOPED_TRACE(deviceFileThere);
        ScratchDirectory scratch;
        const std::wstring path = scratch.Directory() + L"E.dev";
        if (deviceFileThere) WriteAll(path, "current");
        WriteAll(BackupPathFor(path), "earlier");
        ASSERT_TRUE(ReplaceDeviceFile(path, kText));
        EXPECT_EQ(ReadAll(path), kText);
        EXPECT_EQ(scratch.Names(), std::set<std::wstring>{L"E.dev"});
    }
}

TEST(ReplaceDeviceFile, AMissingDirectoryFailsAndCreatesNothing) {
    ScratchDirectory scratch;
    EXPECT_FALSE(ReplaceDeviceFile(scratch.Directory() + L"absent\\C.dev", kText));
    EXPECT_TRUE(scratch.Names().empty());
}

// Paths just below and at the limit, through a directory deep enough to reach it.
TEST(ReplaceDeviceFile, TheLimitIs259UnitsForTheDevicePath) {
    ScratchDirectory scratch;
    std::wstring directory = scratch.Directory();
    while (directory.size() < 200) {
        directory += std::wstring(std::min<std::size_t>(40, 200 - directory.size()), L'd') + L"\\";
        ASSERT_TRUE(CreateDirectoryW(directory.c_str(), nullptr));
    }
    for (const std::size_t length : {258u, 259u, 260u, 261u}) {
        SCOPED_TRACE(length);
        const std::wstring mac(length - directory.size() - 4, L'M');
        const std::wstring path = DeviceFilePath(directory, mac);
        ASSERT_EQ(path.size(), length);
        const bool fits = length < 260;
        EXPECT_EQ(ReplaceDeviceFile(path, kText), fits);
        EXPECT_EQ(fs::exists(fs::path(path)), fits);
        std::size_t entries = 0;
        for (const auto& entry : fs::directory_iterator(fs::path(directory))) {
            entries += entry.is_regular_file() ? 1 : 0;
        }
        EXPECT_EQ(entries, fits ? 1u : 0u) << "only the device file, no temporary";
        if (fits) fs::remove(fs::path(path));
    }
}

TEST(WriteDeviceFile, WritesThisMachinesRecordBesideTheExecutable) {
    const std::wstring mac = L"TEST-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring path = GetModuleDirectory() + mac + L".dev";
    WriteAll(path, std::string(300, 'q'));
    ASSERT_TRUE(WriteDeviceFile(mac));
    const std::string text = ReadAll(path);
    DeleteFileW(path.c_str());
    ASSERT_EQ(text.size(), 137u);
    // Wine's only disk is a SCSI disk without a serial: the placeholder text.
    EXPECT_EQ(text.substr(60, 15), "53 43 53 49 00 ");
}

}  // namespace
