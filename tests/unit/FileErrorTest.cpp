/*
 * Checks two parts of the file layer. The first is CFileException: how it maps system error
 * numbers to its cause codes, and the message text each cause builds around a path. The second is
 * file_open::ToCreateParameters, which turns a combination of open-mode flags into the access,
 * share mode, inheritance, creation disposition and attributes handed to the system.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/FileException.h"
#include "framework/FileOpenFlags.h"

namespace {

TEST(CFileException, SystemErrorsMapToTheirCauses) {
    // Several system numbers can share one cause, and any number not listed, negative ones
    // included, falls back to genericException.
    const struct {
        long osError;
        int cause;
    } cases[] = {
        {0, CFileException::none},
        {2, CFileException::fileNotFound},
        {3, CFileException::badPath},
        {206, CFileException::badPath},
        {4, CFileException::tooManyOpenFiles},
        {5, CFileException::accessDenied},
        {19, CFileException::accessDenied},
        {6, CFileException::invalidFile},
        {32, CFileException::sharingViolation},
        {33, CFileException::lockViolation},
        {39, CFileException::diskFull},
        {112, CFileException::diskFull},
        {38, CFileException::endOfFile},
        {23, CFileException::hardIO},
        {999999, CFileException::genericException},
        {-1, CFileException::genericException},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.osError);
        EXPECT_EQ(CFileException::OsErrorToException(c.osError), c.cause);
    }
}

TEST(CFileException, DiskFullNamesTheWholePath) {
    // The expected message carries the path exactly as given, with nothing shortened.
    const CFileException error(CFileException::diskFull, 112, L"C:\\Tools\\00-1A-2B-3C-4D-5E.dev");
    EXPECT_EQ(error.GetErrorMessage(), L"访问 C:\\Tools\\00-1A-2B-3C-4D-5E.dev 时磁盘已满。");
}

TEST(CFileException, EveryCauseHasItsOwnTextNamingThePath) {
    const std::wstring path = L"D:\\x\\%1.dev";  // a path that looks like the marker stays as it is
    std::set<std::wstring> texts;
    // The loop relies on the causes none through endOfFile being consecutive integers, and a set
    // whose size equals their count proves that no two causes share a text.
    for (int cause = CFileException::none; cause <= CFileException::endOfFile; ++cause) {
        SCOPED_TRACE(cause);
        const std::wstring text = CFileException(cause, 0, path).GetErrorMessage();
        EXPECT_NE(text.find(path), std::wstring::npos);
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(CFileException::endOfFile + 1));
    // A cause outside that range, such as 99, gets the genericException text.
    EXPECT_EQ(CFileException(99, 0, L"p").GetErrorMessage(),
              CFileException(CFileException::genericException, 0, L"p").GetErrorMessage());
}

TEST(FileOpenFlags, EachCombinationAsksTheSystemForWhatItMeans) {
    using namespace file_open;
    // Across the table, flags without modeCreate give open-existing; with modeCreate, adding
    // modeNoTruncate gives open-always and adding modeCreateNew gives create-new. No share flag
    // gives share mode 0, shareDenyWrite leaves read sharing, shareDenyRead leaves write sharing,
    // shareDenyNone leaves both, and shareAllowDelete adds delete sharing. Only modeNoInherit
    // clears inheritance, and the attributes are 0x80 in every case.
    const struct {
        unsigned flags;
        CreateParameters expected;
    } cases[] = {
        // The device file: read and write, nobody else, inheritable, created or truncated.
        {0x1002, {0xC0000000, 0, true, kCreateAlways, 0x80}},
        {modeRead, {kGenericRead, 0, true, kOpenExisting, 0x80}},
        {modeWrite | shareDenyWrite, {kGenericWrite, kShareRead, true, kOpenExisting, 0x80}},
        {modeRead | shareDenyRead, {kGenericRead, kShareWrite, true, kOpenExisting, 0x80}},
        {modeRead | shareDenyNone | modeNoInherit,
         {kGenericRead, kShareRead | kShareWrite, false, kOpenExisting, 0x80}},
        {modeReadWrite | modeCreate | modeNoTruncate,
         {kGenericRead | kGenericWrite, 0, true, kOpenAlways, 0x80}},
        {modeReadWrite | modeCreate | modeCreateNew,
         {kGenericRead | kGenericWrite, 0, true, kCreateNew, 0x80}},
        {modeReadWrite | modeCreate | modeCreateNew | shareAllowDelete,
         {kGenericRead | kGenericWrite, kShareDelete, true, kCreateNew, 0x80}},
        {modeRead | shareDenyWrite | shareAllowDelete,
         {kGenericRead, kShareRead | kShareDelete, true, kOpenExisting, 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // The fields are compared one by one, so a failure names the field that differs.
        const CreateParameters actual = ToCreateParameters(c.flags);
        EXPECT_EQ(actual.access, c.expected.access);
        EXPECT_EQ(actual.shareMode, c.expected.shareMode);
        EXPECT_EQ(actual.inheritHandle, c.expected.inheritHandle);
        EXPECT_EQ(actual.disposition, c.expected.disposition);
        EXPECT_EQ(actual.attributes, c.expected.attributes);
    }
}

}  // namespace
