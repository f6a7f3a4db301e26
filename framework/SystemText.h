#pragma once

#include <string>
#include <string_view>

// Our UTF-16 texts in the system code page, for the ANSI functions of the 9x family, and
// back. A text the code page cannot hold comes out with its default character.
std::string ToSystemCodePage(std::wstring_view text);
std::wstring FromSystemCodePage(std::string_view text);
