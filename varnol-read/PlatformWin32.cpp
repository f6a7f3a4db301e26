/*
 * Gives the reader UTF-8 on Windows: the command line is re-read as wide text and converted, paths
 * are built from and turned back into UTF-16, and standard input is switched to binary mode.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <memory>

#include "varnol-read/Platform.h"

namespace {

// Converts exactly length wide characters, so the result carries no terminating NUL; a failed or
// empty conversion yields an empty string.
std::string Utf8FromWide(const wchar_t* wide, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), size, nullptr, nullptr);
    return text;
}

// CommandLineToArgvW returns one block that must be released with LocalFree, which this lets
// unique_ptr do.
struct LocalFreeDeleter {
    void operator()(wchar_t** p) const { LocalFree(p); }
};

}  // namespace

// The narrow arguments are in the ANSI code page, which cannot hold every file name.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int count = 0;
    const std::unique_ptr<wchar_t*, LocalFreeDeleter> wide(
        CommandLineToArgvW(GetCommandLineW(), &count));
    // If the wide command line cannot be split, the narrow ANSI arguments are used as they are.
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        // wcslen excludes the terminator, so each argument converts without a trailing NUL.
        arguments.push_back(Utf8FromWide(wide.get()[i], static_cast<int>(wcslen(wide.get()[i]))));
    }
    return arguments;
}

// Text mode would turn CRLF into LF and change the bytes read.
void UseBinaryStandardInput() { _setmode(_fileno(stdin), _O_BINARY); }

std::filesystem::path PathFromUtf8(const std::string& text) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(size > 0 ? size : 0, L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            size);
    }
    return wide;
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    // On Windows the native form is UTF-16, so no narrow code page is involved.
    const std::wstring& wide = path.native();
    return Utf8FromWide(wide.data(), static_cast<int>(wide.size()));
}
