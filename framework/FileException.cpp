/*
 * Maps Windows system error codes to CFileException causes and builds the message text for a
 * cause. OsErrorToException folds many codes into a few causes, and any unlisted code becomes
 * genericException. GetErrorMessage looks the cause up in kCauseTexts and puts the file's path in
 * place of %1.
 */
#include "framework/FileException.h"

#include <string_view>

namespace {

// System error codes of Windows, by number, so that this mapping builds anywhere.
enum OsError : long {
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kInvalidDrive = 15,
    kCurrentDirectory = 16,
    kNotSameDevice = 17,
    kNoMoreFiles = 18,
    kWriteProtect = 19,
    kBadUnit = 20,
    kNotReady = 21,
    kBadCommand = 22,
    kCrc = 23,
    kBadLength = 24,
    kSeek = 25,
    kNotDosDisk = 26,
    kSectorNotFound = 27,
    kWriteFault = 29,
    kReadFault = 30,
    kSharingViolation = 32,
    kLockViolation = 33,
    kWrongDisk = 34,
    kSharingBufferExceeded = 36,
    kHandleEof = 38,
    kHandleDiskFull = 39,
    kDupName = 52,
    kBadNetPath = 53,
    kNetworkBusy = 54,
    kDevNotExist = 55,
    kAdapHdwErr = 57,
    kBadNetResp = 58,
    kUnexpNetErr = 59,
    kBadRemAdap = 60,
    kNoSpool = 62,
    kNetNameDeleted = 64,
    kNetworkAccessDenied = 65,
    kBadDevType = 66,
    kBadNetName = 67,
    kTooManyNames = 68,
    kTooManySess = 69,
    kSharingPaused = 70,
    kReqNotAccep = 71,
    kFileExists = 80,
    kCannotMake = 82,
    kAlreadyAssigned = 85,
    kInvalidPassword = 86,
    kNetWriteFault = 88,
    kDiskChange = 107,
    kDriveLocked = 108,
    kBrokenPipe = 109,
    kOpenFailed = 110,
    kBufferOverflow = 111,
    kDiskFull = 112,
    kInvalidName = 123,
    kNegativeSeek = 131,
    kSeekOnDevice = 132,
    kDirNotEmpty = 145,
    kLockFailed = 167,
    kAlreadyExists = 183,
    kFilenameExcedRange = 206,
};

// Pairs a cause with its message text. GetErrorMessage replaces only the first %1 in that text.
struct CauseText {
    int cause;
    std::wstring_view text;  // %1 stands for the file's path
};

// The rows follow the order of the Cause enum. GetErrorMessage indexes
// kCauseTexts[genericException] directly for its fallback, so the row at index 1 must stay the
// genericException row.
constexpr CauseText kCauseTexts[] = {
    {CFileException::none, L"访问 %1 时没有出错。"},
    {CFileException::genericException, L"访问 %1 时出现了意外的错误。"},
    {CFileException::fileNotFound, L"找不到 %1。"},
    {CFileException::badPath, L"%1 的路径全部或部分无效。"},
    {CFileException::tooManyOpenFiles, L"无法打开 %1：打开的文件太多。"},
    {CFileException::accessDenied, L"拒绝访问 %1。"},
    {CFileException::invalidFile, L"访问 %1 时使用了无效的文件句柄。"},
    {CFileException::removeCurrentDir, L"无法删除 %1：它是当前目录。"},
    {CFileException::directoryFull, L"无法创建 %1：目录已满。"},
    {CFileException::badSeek, L"在 %1 中定位失败。"},
    {CFileException::hardIO, L"访问 %1 时出现硬件输入/输出错误。"},
    {CFileException::sharingViolation, L"访问 %1 时出现共享冲突：另一个程序正在使用它。"},
    {CFileException::lockViolation, L"访问 %1 时出现锁定冲突。"},
    {CFileException::diskFull, L"访问 %1 时磁盘已满。"},
    {CFileException::endOfFile, L"访问 %1 时越过了文件末尾。"},
};

}  // namespace

int CFileException::OsErrorToException(long osError) {
    switch (osError) {
        // Zero is the success code, so the cause is none.
        case 0:
            return none;
        case kFileNotFound:
            return fileNotFound;
        case kPathNotFound:
        case kInvalidDrive:
        case kNotSameDevice:
        case kBadNetPath:
        case kBadNetName:
        case kInvalidName:
        case kFilenameExcedRange:
        case kDevNotExist:
        case kBadDevType:
        case kBufferOverflow:
            return badPath;
        case kTooManyOpenFiles:
            return tooManyOpenFiles;
        case kAccessDenied:
        case kWriteProtect:
        case kNetworkAccessDenied:
        case kDriveLocked:
        // Trying to create a name that already exists (kFileExists, kAlreadyExists) counts as
        // access denied, not as a bad path.
        case kFileExists:
        case kAlreadyExists:
        case kCannotMake:
        case kInvalidPassword:
        case kDirNotEmpty:
            return accessDenied;
        case kInvalidHandle:
            return invalidFile;
        case kCurrentDirectory:
            return removeCurrentDir;
        case kNoMoreFiles:
            return directoryFull;
        case kSeek:
        case kNegativeSeek:
        case kSeekOnDevice:
            return badSeek;
        // Device, media and network faults all fall under hardIO.
        case kBadUnit:
        case kNotReady:
        case kBadCommand:
        case kCrc:
        case kBadLength:
        case kNotDosDisk:
        case kSectorNotFound:
        case kWriteFault:
        case kReadFault:
        case kWrongDisk:
        case kDiskChange:
        case kAdapHdwErr:
        case kBadNetResp:
        case kUnexpNetErr:
        case kBadRemAdap:
        case kNetWriteFault:
        case kNetNameDeleted:
        case kNetworkBusy:
        case kBrokenPipe:
        case kOpenFailed:
        case kNoSpool:
        case kTooManyNames:
        case kTooManySess:
        case kSharingPaused:
        case kReqNotAccep:
        case kDupName:
        case kAlreadyAssigned:
            return hardIO;
        case kSharingViolation:
        case kSharingBufferExceeded:
            return sharingViolation;
        case kLockViolation:
        case kLockFailed:
            return lockViolation;
        case kHandleDiskFull:
        case kDiskFull:
            return diskFull;
        case kHandleEof:
            return endOfFile;
        // Any code not listed, for example 87, gives genericException.
        default:
            return genericException;
    }
}

// Scans every row and keeps the last one whose cause matches. A cause with no row, such as an
// out-of-range m_cause, keeps the genericException text. Example: m_cause = fileNotFound with
// m_strFileName = L"a.txt" picks the third row and returns that text with a.txt where %1 stood.
std::wstring CFileException::GetErrorMessage() const {
    std::wstring_view pattern = kCauseTexts[genericException].text;
    for (const CauseText& entry : kCauseTexts) {
        if (entry.cause == m_cause) pattern = entry.text;
    }
    std::wstring message(pattern);
    // Only the first %1 is replaced. A path that itself contains %1 is inserted as is and is not
    // scanned again.
    const std::size_t marker = message.find(L"%1");
    if (marker != std::wstring::npos) message.replace(marker, 2, m_strFileName);
    return message;
}
