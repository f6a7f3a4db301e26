/*
 * On POSIX the command line and file names are taken as UTF-8 bytes already, so each function
 * passes its input through unchanged.
 */
#include "varnol-read/Platform.h"

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void UseBinaryStandardInput() {}

std::filesystem::path PathFromUtf8(const std::string& text) { return text; }

std::string Utf8FromPath(const std::filesystem::path& path) { return path.string(); }
