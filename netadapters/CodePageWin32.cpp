/*
 * Converts from the active code page with MultiByteToWideChar.
 */
#include <windows.h>

#include "netadapters/CodePage.h"

namespace netadapters {

static_assert(sizeof(char16_t) == sizeof(wchar_t));

int AnsiToUtf16Raw(const char* text, char16_t* output, int capacity) {
    // A length of -1 makes the conversion include the NUL.
    return MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<wchar_t*>(output), capacity);
}

}  // namespace netadapters
