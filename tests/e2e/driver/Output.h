// Machine-readable result lines for the end-to-end scripts: UTF-8, one fact per line.
#pragma once

#include <string>

namespace driver {

std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& utf8);

// Writes one line to standard output as raw bytes, so that Wine passes the UTF-8 through.
void Line(const std::string& text);
void Line(const std::string& key, const std::wstring& value);

}  // namespace driver
