#pragma once

#include <optional>
#include <string>

// The NUL-terminated 8-bit `text`, in the system's active code page, as UTF-16;
// nothing when it is absent or cannot be converted.
std::optional<std::u16string> AnsiToWide(const char* text);
