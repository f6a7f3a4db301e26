#pragma once

#include <string>
#include <string_view>

// The file name of a module path without directory and extension: "C:\Tools\Varnol.exe"
// gives "Varnol".
std::wstring AppNameFromModulePath(std::wstring_view modulePath);
