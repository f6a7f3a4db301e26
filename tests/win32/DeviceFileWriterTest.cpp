// The device-file writer and CFile against the real file system (Wine's here).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "app/DeviceFilePath.h"
#include "app/DeviceFileWriter.h"
#include "framework/File.h"
#include "framework/WindowsFamily.h"
#include "tests/win32/NewFileOpens.h"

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

// How scanners, indexers and sync clients open a file for a moment: nobody may rename or
// delete it meanwhile.
constexpr DWORD kScannerShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Another thread holds path open as a scanner does, from now for holdMs.
class ForeignHold {
public:
    ForeignHold(const std::wstring& path, DWORD holdMs)
        : m_handle{CreateFileW(path.c_str(), GENERIC_READ, kScannerShare, nullptr, OPEN_EXISTING, 0,
                               nullptr)},
          m_release([this, holdMs] {
              Sleep(holdMs);
              CloseHandle(std::exchange(m_handle.value, INVALID_HANDLE_VALUE));
          }) {}
    ~ForeignHold() { m_release.join(); }
    bool Held() const { return m_handle.value != INVALID_HANDLE_VALUE; }

private:
    Handle m_handle;
    std::thread m_release;
};

// Opens path as a scanner does as soon as it can: before it exists, or while its writer holds it
// alone, the open fails.
HANDLE OpenWhenFree(const std::wstring& path) {
    const auto start = std::chrono::steady_clock::now();
    HANDLE file = INVALID_HANDLE_VALUE;
    while (file == INVALID_HANDLE_VALUE && MillisecondsSince(start) < 5000) {
        file = CreateFileW(path.c_str(), GENERIC_READ, kScannerShare, nullptr, OPEN_EXISTING, 0,
                           nullptr);
        if (file == INVALID_HANDLE_VALUE) Sleep(1);
    }
    return file;
}

// Another thread opens path as soon as it can (before it exists, or while its writer holds it
// alone, the open fails) and holds it for holdMs.
class HoldOnceFree {
public:
    HoldOnceFree(std::wstring path, DWORD holdMs, DWORD shareMode = kScannerShare)
        : m_thread([this, path = std::move(path), holdMs, shareMode] {
              const auto start = std::chrono::steady_clock::now();
              while (MillisecondsSince(start) < 5000) {
                  Handle file{CreateFileW(path.c_str(), GENERIC_READ, shareMode, nullptr,
                                          OPEN_EXISTING, 0, nullptr)};
                  if (file.value == INVALID_HANDLE_VALUE) {
                      Sleep(1);
                      continue;
                  }
                  m_held = true;
                  Sleep(holdMs);
                  return;
              }
          }) {}
    ~HoldOnceFree() { m_thread.join(); }
    bool Held() const { return m_held; }

private:
    std::atomic<bool> m_held{false};
    std::thread m_thread;
};

void MakeNotOurs(const std::wstring& path, DWORD mark) {
    if (mark == FILE_ATTRIBUTE_DIRECTORY) {
        ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
        WriteAll(path + L"\\inside", "not ours");
    } else {
        WriteAll(path, "not ours");
        ASSERT_TRUE(SetFileAttributesW(path.c_str(), mark));
    }
}

// Checks that MakeNotOurs' file is as it was, and unmarks it for the scratch directory's removal.
void ExpectUntouchedAndUnmark(const std::wstring& path, DWORD mark) {
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & mark, mark);
    EXPECT_EQ(ReadAll(mark == FILE_ATTRIBUTE_DIRECTORY ? path + L"\\inside" : path), "not ours");
    SetFileAttributesW(path.c_str(), mark & FILE_ATTRIBUTE_DIRECTORY);
}

constexpr DWORD kNotOursMarks[] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN,
                                   FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_DIRECTORY};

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

// A write that the system accepts only in part is a full disk for the user. A non-blocking
// pipe that nobody reads takes no more than its buffer holds and says so.
TEST(CFile, AWriteTakenOnlyInPartRaisesDiskFullNamingTheFile) {
    const std::wstring pipe =
        L"\\\\.\\pipe\\varnol-short-write-" + std::to_wstring(GetCurrentProcessId());
    Handle server{CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT,
                                   1, 0, 4096, 0, nullptr)};
    ASSERT_NE(server.value, INVALID_HANDLE_VALUE);
    CFile file;
    ASSERT_TRUE(file.Open(pipe.c_str(), CFile::modeWrite));
    DWORD mode = PIPE_NOWAIT;
    ASSERT_TRUE(SetNamedPipeHandleState(file.GetHandle(), &mode, nullptr, nullptr));
    file.SetFilePath(L"C:\\shown.dev");
    const std::string bytes(256 * 1024, 'x');
    try {
        file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
        FAIL() << "no exception";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::diskFull);
        EXPECT_EQ(error.m_strFileName, L"C:\\shown.dev");
    }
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
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReplaceDeviceFile(path, kText));
        // About a second of waiting for the other program, then the truth.
        EXPECT_GT(MillisecondsSince(start), 900);
        EXPECT_LT(MillisecondsSince(start), 2000);
    }
    EXPECT_EQ(ReadAll(path), "earlier contents");
    EXPECT_EQ(scratch.Names(), std::set<std::wstring>{L"held.dev"});
}

// Another program looking at the device file for a moment is waited for (one that keeps it
// longer: AFileHeldOpenByAnotherHandleStaysAsItWas).
TEST(ReplaceDeviceFile, WaitsForAForeignHandleOfAMoment) {
    for (const DWORD holdMs : {50, 400}) {
        SCOPED_TRACE(holdMs);
        ScratchDirectory scratch;
        const std::wstring path = scratch.Directory() + L"held.dev";
        WriteAll(path, "earlier contents");
        {
            ForeignHold hold(path, holdMs);
            ASSERT_TRUE(hold.Held());
            EXPECT_TRUE(ReplaceDeviceFile(path, kText));
        }
        EXPECT_EQ(ReadAll(path), kText);
        EXPECT_EQ(scratch.Names(), std::set<std::wstring>{L"held.dev"});
    }
}

// The 9x family's replace in steps: when the temporary cannot take the device file's place,
// the earlier file is put back. A thread watches for the temporary and holds it from the
// moment its writer closes it, longer than the writer waits; when the race is lost (the
// temporary already renamed), the round proves nothing and runs again.
TEST(ReplaceDeviceFile, TheEarlierFileComesBackWhenTheTemporaryCannotTakeItsPlace) {
    if (RunsOnWindowsNT()) GTEST_SKIP() << "the NT family replaces the file in one step";
    int caught = 0;
    for (int round = 0; round < 5 && caught == 0; ++round) {
        ScratchDirectory scratch;
        const std::wstring path = scratch.Directory() + L"F.dev";
        const std::wstring temporary = TemporaryPathFor(path, 0);
        WriteAll(path, "earlier");
        std::atomic<bool> stop{false}, held{false};
        std::thread holder([&] {
            while (!stop) {
                Handle file{CreateFileW(temporary.c_str(), GENERIC_READ, kScannerShare, nullptr,
                                        OPEN_EXISTING, 0, nullptr)};
                if (file.value == INVALID_HANDLE_VALUE) continue;
                held = true;
                Sleep(1500);
                return;
            }
        });
        const bool replaced = ReplaceDeviceFile(path, kText);
        stop = true;
        holder.join();
        if (!held) continue;
        ++caught;
        EXPECT_FALSE(replaced);
        EXPECT_EQ(ReadAll(path), "earlier");
        EXPECT_FALSE(fs::exists(fs::path(BackupPathFor(path))));
    }
    EXPECT_EQ(caught, 1) << "the temporary was never caught between its close and its rename";
}

// The marks and kinds of file that the writer never makes are the user's: such a file at the
// device path fails the get at once (no waiting: nothing would change) and stays as it is.
TEST(ReplaceDeviceFile, AMarkedDeviceFileOrADirectoryIsLeftAsItIs) {
    const DWORD marks[] = {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM,
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_DIRECTORY};
    // U+0915 is in no ANSI code page: the NT family must judge that path with the wide call.
    for (const std::wstring name : {L"D.dev", L"\u0915.dev"})
        for (const DWORD mark : marks) {
            SCOPED_TRACE(mark);
            ScratchDirectory scratch;
            const std::wstring path = scratch.Directory() + name;
            if (mark == FILE_ATTRIBUTE_DIRECTORY) {
                ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
                WriteAll(path + L"\\inside", "kept");
            } else {
                WriteAll(path, "kept");
                ASSERT_TRUE(SetFileAttributesW(path.c_str(), mark));
            }
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(ReplaceDeviceFile(path, kText));
            EXPECT_LT(MillisecondsSince(start), 500);
            EXPECT_EQ(GetFileAttributesW(path.c_str()) & mark, mark);
            EXPECT_EQ(ReadAll(mark == FILE_ATTRIBUTE_DIRECTORY ? path + L"\\inside" : path),
                      "kept");
            EXPECT_EQ(scratch.Names(), std::set<std::wstring>{name});
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
}

// Only plain files can be temporaries that a run left behind; look-alikes marked read-only,
// hidden or system, and directories, belong to somebody else.
TEST(ReplaceDeviceFile, LeavesMarkedLookAlikesOfTemporariesAlone) {
    ScratchDirectory scratch;
    const std::wstring path = scratch.Directory() + L"G.dev";
    const struct {
        const wchar_t* name;
        DWORD attributes;
    } others[] = {{L"G.~08", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
                  {L"G.~09", FILE_ATTRIBUTE_HIDDEN},
                  {L"G.~0A", FILE_ATTRIBUTE_SYSTEM},
                  {L"G.~0B", FILE_ATTRIBUTE_READONLY},
                  {L"G.~0C", FILE_ATTRIBUTE_DIRECTORY}};
    for (const auto& other : others) {
        const std::wstring at = scratch.Directory() + other.name;
        if (other.attributes == FILE_ATTRIBUTE_DIRECTORY) {
            ASSERT_TRUE(CreateDirectoryW(at.c_str(), nullptr));
        } else {
            WriteAll(at, "not ours");
            ASSERT_TRUE(SetFileAttributesW(at.c_str(), other.attributes));
        }
    }
    WriteAll(scratch.Directory() + L"G.~07", "left by a killed run");
    ASSERT_TRUE(ReplaceDeviceFile(path, kText));
    EXPECT_EQ(ReadAll(path), kText);
    std::set<std::wstring> expected = {L"G.dev"};
    for (const auto& other : others) {
        const std::wstring at = scratch.Directory() + other.name;
        EXPECT_EQ(GetFileAttributesW(at.c_str()) & other.attributes, other.attributes);
        SetFileAttributesW(at.c_str(), other.attributes & FILE_ATTRIBUTE_DIRECTORY);
        expected.insert(other.name);
    }
    EXPECT_EQ(scratch.Names(), expected);
}

// A replace in steps interrupted between its two renames leaves the earlier text only in the
// backup; it goes back before anything else happens. Anything else stays as it is.
TEST(RestoreInterruptedReplace, PutsBackOnlyAPlainBackupWhereTheDeviceFileIsMissing) {
    const struct {
        const char* name;
        const char* device;  // null: missing
        DWORD backupAttributes;
        const char* deviceAfter;
        bool backupAfter;
    } cases[] = {
        {"device file missing", nullptr, FILE_ATTRIBUTE_NORMAL, "earlier", false},
        {"device file there", "current", FILE_ATTRIBUTE_NORMAL, "current", true},
        {"backup hidden", nullptr, FILE_ATTRIBUTE_HIDDEN, nullptr, true},
        {"backup read-only", nullptr, FILE_ATTRIBUTE_READONLY, nullptr, true},
        {"backup a directory", nullptr, FILE_ATTRIBUTE_DIRECTORY, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        const std::wstring path = scratch.Directory() + L"H.dev";
        const std::wstring backup = BackupPathFor(path);
        if (c.device) WriteAll(path, c.device);
        if (c.backupAttributes == FILE_ATTRIBUTE_DIRECTORY) {
            ASSERT_TRUE(CreateDirectoryW(backup.c_str(), nullptr));
        } else {
            WriteAll(backup, "earlier");
            ASSERT_TRUE(SetFileAttributesW(backup.c_str(), c.backupAttributes));
        }
        WaitBudget budget;
        RestoreInterruptedReplace(path, budget);
        EXPECT_EQ(fs::exists(fs::path(path)), c.deviceAfter != nullptr);
        if (c.deviceAfter) {
            EXPECT_EQ(ReadAll(path), c.deviceAfter);
        }
        EXPECT_EQ(fs::exists(fs::path(backup)), c.backupAfter);
        SetFileAttributesW(backup.c_str(), c.backupAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }
}

// What lies at the backup name without being the writer's is somebody else's: a get neither
// deletes, moves nor changes it, and succeeds beside it, with or without a device file.
TEST(ReplaceDeviceFile, WhatIsNotOursAtTheBackupNameStaysAndBlocksNothing) {
    for (const bool deviceFileThere : {true, false}) {
        for (const DWORD mark : kNotOursMarks) {
            SCOPED_TRACE(std::to_string(deviceFileThere) + " " + std::to_string(mark));
            ScratchDirectory scratch;
            const std::wstring path = scratch.Directory() + L"K.dev";
            const std::wstring backup = BackupPathFor(path);
            if (deviceFileThere) WriteAll(path, "earlier");
            MakeNotOurs(backup, mark);
            EXPECT_TRUE(ReplaceDeviceFile(path, kText));
            EXPECT_EQ(ReadAll(path), kText);
            ExpectUntouchedAndUnmark(backup, mark);
            EXPECT_EQ(scratch.Names(), (std::set<std::wstring>{L"K.dev", L"K.~~~"}));
        }
    }
}

// A backup that an interrupted replace left beside the device file, held by another program
// for longer than a get waits, costs the get nothing: another backup name is taken, and the
// leftover goes with a later get.
TEST(ReplaceDeviceFile, AHeldLeftoverBackupIsPassedOver) {
    ScratchDirectory scratch;
    const std::wstring path = scratch.Directory() + L"L.dev";
    WriteAll(path, "earlier");
    WriteAll(BackupPathFor(path), "older");
    {
        ForeignHold hold(BackupPathFor(path), 2000);
        ASSERT_TRUE(hold.Held());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(ReplaceDeviceFile(path, kText));
        EXPECT_LT(MillisecondsSince(start), 500);
        EXPECT_EQ(ReadAll(path), kText);
    }
    ASSERT_TRUE(ReplaceDeviceFile(path, kText));
    EXPECT_EQ(scratch.Names(), std::set<std::wstring>{L"L.dev"});
}

// Every step of one get draws on the same second of waiting: with the device file held (the
// step aside waits) and the closed temporary held too (its delete after the failure waits),
// the get still ends after about a second, with the earlier file as it was.
TEST(ReplaceDeviceFile, OneGetWaitsAboutASecondInAllHoweverManyStepsMeetAHold) {
    if (RunsOnWindowsNT()) GTEST_SKIP() << "the NT family holds its temporary until it is renamed";
    ScratchDirectory scratch;
    const std::wstring path = scratch.Directory() + L"P.dev";
    WriteAll(path, "earlier");
    {
        ForeignHold device(path, 2500);
        HoldOnceFree temporary(TemporaryPathFor(path, 0), 2500);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReplaceDeviceFile(path, kText));
        const double elapsedMs = MillisecondsSince(start);
        EXPECT_TRUE(temporary.Held());
        EXPECT_GT(elapsedMs, 900);
        EXPECT_LT(elapsedMs, 1600);  // a second for each step: 2000
    }
    EXPECT_EQ(ReadAll(path), "earlier");
}

// When the temporary cannot take the device file's place (held) and the backup cannot be renamed
// back (held as well), the earlier text is copied into a new device file if the backup's holder
// shares reading; if not, the failure leaves it in the backup, and the restore before the next
// get puts it back.
TEST(ReplaceDeviceFile, AFailedReplaceInStepsLeavesTheEarlierTextAtTheDevicePath) {
    if (RunsOnWindowsNT()) GTEST_SKIP() << "the NT family replaces the file in one step";
    for (const bool holderSharesReading : {true, false}) {
        SCOPED_TRACE(holderSharesReading);
        ScratchDirectory scratch;
        const std::wstring path = scratch.Directory() + L"J.dev";
        const std::wstring backup = BackupPathFor(path);
        WriteAll(path, "earlier");
        {
            // The device file is held first, so that the temporary is caught between its close
            // and the step aside.
            ForeignHold device(path, 100);
            HoldOnceFree temporary(TemporaryPathFor(path, 0), 3000);
            HoldOnceFree held(backup, 3000, holderSharesReading ? kScannerShare : 0);
            EXPECT_FALSE(ReplaceDeviceFile(path, kText));
            ASSERT_TRUE(temporary.Held());
            ASSERT_TRUE(held.Held());
            if (holderSharesReading) {
                EXPECT_EQ(ReadAll(path), "earlier");
            } else {
                EXPECT_FALSE(fs::exists(fs::path(path)));
            }
        }
        if (!holderSharesReading) {
            EXPECT_EQ(ReadAll(backup), "earlier");
        }
        WaitBudget budget;
        RestoreInterruptedReplace(path, budget);
        EXPECT_EQ(ReadAll(path), "earlier");
        ASSERT_TRUE(ReplaceDeviceFile(path, kText));
        EXPECT_EQ(scratch.Names(), std::set<std::wstring>{L"J.dev"});
    }
}

// Another copy of the program acts between two of the 9x steps: it moves the device file away
// before the step aside, puts a device file back before the temporary's rename, or deletes the
// closed temporary as a stale one. The device file is held from before the get, so that each act
// falls exactly there; the get follows and succeeds.
TEST(ReplaceDeviceFile, InStepsAnotherCopysMovesBetweenTheStepsAreFollowed) {
    if (RunsOnWindowsNT()) GTEST_SKIP() << "the NT family replaces the file in one step";
    struct Paths {
        std::wstring device, temporary, moved;
    };
    const struct {
        const char* name;
        // Runs on another thread during the get; closes the device file's handle.
        std::function<void(const Paths&, HANDLE device)> act;
    } cases[] = {
        {"device file moved before the step aside",
         [](const Paths& paths, HANDLE device) {
             Sleep(100);
             CloseHandle(device);
             MoveFileW(paths.device.c_str(), paths.moved.c_str());
         }},
        {"device file put back before the rename",
         [](const Paths& paths, HANDLE device) {
             Handle temporary{OpenWhenFree(paths.temporary)};
             CloseHandle(device);
             const auto start = std::chrono::steady_clock::now();
             while (GetFileAttributesW(paths.device.c_str()) != INVALID_FILE_ATTRIBUTES &&
                    MillisecondsSince(start) < 5000) {
                 Sleep(1);
             }
             WriteAll(paths.device, "another copy's");
         }},
        {"temporary deleted as a stale one",
         [](const Paths& paths, HANDLE device) {
             CloseHandle(OpenWhenFree(paths.temporary));
             DeleteFileW(paths.temporary.c_str());
             CloseHandle(device);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        const Paths paths{scratch.Directory() + L"R.dev",
                          TemporaryPathFor(scratch.Directory() + L"R.dev", 0),
                          scratch.Directory() + L"moved"};
        WriteAll(paths.device, "earlier");
        const HANDLE device = CreateFileW(paths.device.c_str(), GENERIC_READ, kScannerShare,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(device, INVALID_HANDLE_VALUE);
        std::thread other(c.act, paths, device);
        const bool replaced = ReplaceDeviceFile(paths.device, kText);
        other.join();
        EXPECT_TRUE(replaced);
        EXPECT_EQ(ReadAll(paths.device), kText);
        std::set<std::wstring> names = scratch.Names();
        names.erase(L"moved");
        EXPECT_EQ(names, std::set<std::wstring>{L"R.dev"});
    }
}

// Two interrupted replaces in steps (two copies of the program, or a backup held at the time)
// can leave two backups: the newer text comes back, whatever its name.
TEST(RestoreInterruptedReplace, PutsBackTheNewestOfSeveralBackups) {
    ScratchDirectory scratch;
    const std::wstring path = scratch.Directory() + L"S.dev";
    WriteAll(BackupPathFor(path, 0), "older");
    WriteAll(BackupPathFor(path, 5), "newer");
    {
        Handle older{CreateFileW(BackupPathFor(path, 0).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr)};
        FILETIME time;
        GetSystemTimeAsFileTime(&time);
        ULARGE_INTEGER value{{time.dwLowDateTime, time.dwHighDateTime}};
        value.QuadPart -= 3600ull * 10000000ull;
        time = {value.LowPart, value.HighPart};
        ASSERT_TRUE(SetFileTime(older.value, nullptr, nullptr, &time));
    }
    WaitBudget budget;
    RestoreInterruptedReplace(path, budget);
    EXPECT_EQ(ReadAll(path), "newer");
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
    const NewFileOpens opens;
    EXPECT_FALSE(ReplaceDeviceFile(scratch.Directory() + L"absent\\C.dev", kText));
    EXPECT_TRUE(scratch.Names().empty());
    // An error that is not "name taken" is not tried again under the other 1295 temporary names.
    EXPECT_EQ(opens.Count(), 1);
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
