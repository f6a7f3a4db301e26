/*
 * Checks the path arithmetic around device files: the module directory and application name taken
 * from a wide path, the device file named from a directory and a MAC text, the same-length
 * temporary and backup siblings of that file, and the offset that centers an icon. Temporary names
 * are generated from an attempt index and recognised again by IsTemporaryPathOf and a wildcard
 * pattern. The tests therefore tie generation to recognition: no backup name may ever pass as a
 * temporary.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/DeviceFilePath.h"
#include "app/IconPlacement.h"
#include "framework/ModulePath.h"

namespace {

// Dots in the directory are not taken for an extension. Only the text after the last backslash
// loses its last dot part, so "Tool.v2.exe" keeps "Tool.v2" and a name without a dot is kept
// whole.
TEST(ModulePaths, DirectoryAndApplicationName) {
    const struct {
        std::wstring_view path, directory, appName;
    } cases[] = {
        {L"C:\\Tools\\Varnol.exe", L"C:\\Tools\\", L"Varnol"},
        {L"C:\\a.b\\Tool.v2.exe", L"C:\\a.b\\", L"Tool.v2"},
        {L"C:\\dir.ext\\NoExtension", L"C:\\dir.ext\\", L"NoExtension"},
        {L"Varnol.exe", L"Varnol.exe", L"Varnol"},
        {L"", L"", L""},
    };
    for (const auto& c : cases) {
        // The trace carries the path's length rather than the path itself, since the cases are
        // wide strings.
        SCOPED_TRACE(std::wstring(c.path).size());
        EXPECT_EQ(ModuleDirectoryOf(c.path), c.directory);
        EXPECT_EQ(AppNameFromModulePath(c.path), c.appName);
    }
}

TEST(DeviceFilePath, IsTheDirectoryTheMacAsItIsAndDotDev) {
    EXPECT_EQ(DeviceFilePath(L"C:\\Tools\\", L"00-1A-2B-3C-4D-5E"),
              L"C:\\Tools\\00-1A-2B-3C-4D-5E.dev");
    EXPECT_EQ(DeviceFilePath(L"C:\\", L"a b"), L"C:\\a b.dev");
}

TEST(TemporaryPathFor, SiblingsOfTheSameLengthThatNeverNameADeviceFile) {
    // Both a full MAC text and a one-character one are tried, so the rules below hold whatever the
    // length of the base name.
    for (const std::wstring mac : {L"00-1A-2B-3C-4D-5E", L"A"}) {
        const std::wstring device = DeviceFilePath(L"C:\\Tools\\", mac);
        std::set<std::wstring> names;
        for (int attempt = 0; attempt < kTemporaryNameCount; ++attempt) {
            const std::wstring temporary = TemporaryPathFor(device, attempt);
            // Each name keeps the device file's length and differs from it only after the dot,
            // where "dev" becomes "~" and two characters.
            ASSERT_EQ(temporary.size(), device.size());
            ASSERT_EQ(temporary.rfind(L"C:\\Tools\\" + mac + L".~", 0), 0u);
            names.insert(temporary);
        }
        EXPECT_EQ(names.size(), static_cast<std::size_t>(kTemporaryNameCount));
        // Attempt 37 gives "11", which matches two base-36 digits: 37 = 1 × 36 + 1.
        EXPECT_EQ(TemporaryPathFor(device, 0), L"C:\\Tools\\" + mac + L".~00");
        EXPECT_EQ(TemporaryPathFor(device, 37), L"C:\\Tools\\" + mac + L".~11");
    }
}

TEST(TemporaryPathFor, OnlyItsOwnNamesCountAsTemporariesOfADeviceFile) {
    using namespace std::literals;
    const std::wstring device = L"C:\\T\\00-1A.dev";
    // The pattern keeps the directory and base name and ends in ".~*". A directory search for it
    // can also return names that IsTemporaryPathOf must then reject, such as ".~0" or ".~000".
    EXPECT_EQ(TemporarySearchPatternFor(device), L"C:\\T\\00-1A.~*");
    // Only exactly two characters from 0-9 and A-Z after ".~" count. One or three characters, a
    // lower-case letter, a sign, another base name or directory, the device file itself and an
    // embedded NUL do not.
    const struct {
        std::wstring_view candidate;
        bool ours;
    } cases[] = {
        {L"C:\\T\\00-1A.~00", true},  {L"C:\\T\\00-1A.~ZZ", true},     {L"C:\\T\\00-1A.~Z9", true},
        {L"C:\\T\\00-1A.~0", false},  {L"C:\\T\\00-1A.~000", false},   {L"C:\\T\\00-1A.~0a", false},
        {L"C:\\T\\00-1A.~-1", false}, {L"C:\\T\\00-1B.~00", false},    {L"C:\\U\\00-1A.~00", false},
        {L"C:\\T\\00-1A.dev", false}, {L"C:\\T\\00-1A.~0\0"sv, false}, {L"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(IsTemporaryPathOf(device, c.candidate), c.ours);
    }
}

TEST(BackupPathFor, NamesOfTheSameLengthThatAreNeitherTemporariesNorDeviceFiles) {
    const std::wstring device = L"C:\\T\\00-1A.dev";
    // Index 0 is ".~~~" and every other index puts one character after ".~~". Because the third
    // character is "~", none of them has the two digit characters of a temporary name.
    EXPECT_EQ(BackupPathFor(device), L"C:\\T\\00-1A.~~~");
    EXPECT_EQ(BackupPathFor(device, 1), L"C:\\T\\00-1A.~~0");
    EXPECT_EQ(BackupPathFor(device, kBackupNameCount - 1), L"C:\\T\\00-1A.~~Z");
    std::set<std::wstring> names;
    for (int index = 0; index < kBackupNameCount; ++index) {
        const std::wstring backup = BackupPathFor(device, index);
        EXPECT_EQ(backup.size(), device.size());
        EXPECT_FALSE(IsTemporaryPathOf(device, backup));
        names.insert(backup);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kBackupNameCount));
}

// The offset is (area - icon + 1) / 2 with C++ truncation toward zero. For example, 101 gives 70 /
// 2 = 35, 32 gives 1 / 2 = 0, and 0 gives -31 / 2 = -15.
TEST(CenteredIconOffset, RoundsUpHalvesAndTruncatesTowardZero) {
    EXPECT_EQ(CenteredIconOffset(100, 32), 34);  // 69 / 2
    EXPECT_EQ(CenteredIconOffset(101, 32), 35);
    EXPECT_EQ(CenteredIconOffset(32, 32), 0);
    EXPECT_EQ(CenteredIconOffset(10, 32), -10);  // -21 / 2 is -10, not -11
    EXPECT_EQ(CenteredIconOffset(0, 32), -15);
}

}  // namespace
