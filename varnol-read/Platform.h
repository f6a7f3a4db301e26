#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What differs between the systems the reader runs on: how the command line arrives and how
// names of files are spelt. Everything the program prints and parses is UTF-8.
std::vector<std::string> Utf8Arguments(int argc, char** argv);
// Standard input as bytes, not as text with its line ends translated.
void UseBinaryStandardInput();

std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const std::filesystem::path& path);
