/*
 * Implements the raw registry helpers on top of the Win32 registry API, choosing at each call
 * between the wide functions on the NT family and the ANSI ones otherwise. Keys cross the
 * interface as RawKey and UTF-16 names as char16_t, both reinterpreted as the Windows types. On
 * the ANSI path names go through the system code page, and string values come back as UTF-16, so
 * callers see one format on both families. A key opened here is released with CloseRegistryKeyRaw.
 */
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/SystemText.h"
#include "framework/WindowsFamily.h"
#include "netadapters/Registry.h"

namespace netadapters {

// The reinterpret_casts between RawKey and HKEY, and between char16_t and wchar_t text, rely on
// these equal sizes; the build stops if they differ.
static_assert(sizeof(RawKey) == sizeof(HKEY));
static_assert(sizeof(char16_t) == sizeof(wchar_t));

namespace {

HKEY AsKey(RawKey key) { return reinterpret_cast<HKEY>(key); }
const wchar_t* AsWide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

}  // namespace

// key receives whatever handle the call left, nullptr if it wrote none, and the Win32 error code
// is returned unchanged (ERROR_SUCCESS is 0).
std::uint32_t OpenRegistryKeyRaw(RawKey parent, const char16_t* subKey, std::uint32_t access,
                                 RawKey& key) {
    HKEY opened = nullptr;
    const LONG result = RunsOnWindowsNT()
                            ? RegOpenKeyExW(AsKey(parent), AsWide(subKey), 0, access, &opened)
                            : RegOpenKeyExA(AsKey(parent), ToSystemCodePage(AsWide(subKey)).c_str(),
                                            0, access, &opened);
    key = reinterpret_cast<RawKey>(opened);
    return static_cast<std::uint32_t>(result);
}

namespace {

// On the 9x family: the ANSI value, its texts turned into UTF-16 as the wide function gives
// them, within the same capacity.
std::uint32_t QueryValueAnsi(HKEY key, const char16_t* valueName, std::uint8_t* data,
                             std::uint32_t& size) {
    // The ANSI bytes land in a scratch buffer of the caller's capacity, so data only ever receives
    // the final, possibly converted, result.
    std::vector<std::uint8_t> value(size);
    DWORD type = REG_NONE;
    DWORD length = size;
    LONG result = RegQueryValueExA(key, ToSystemCodePage(AsWide(valueName)).c_str(), nullptr, &type,
                                   value.data(), &length);
    // With no room at all the call only measures the value and still succeeds.
    if (result == ERROR_SUCCESS && length > size) result = ERROR_MORE_DATA;
    // Errors and non-text types pass through as read: binary or DWORD data is copied unchanged,
    // and on failure only the size the call reported is handed back.
    if (result != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ)) {
        if (result == ERROR_SUCCESS) std::memcpy(data, value.data(), length);
        size = length;
        return static_cast<std::uint32_t>(result);
    }
    // length counts the stored terminator, so it is converted with the text; for "abcd" plus its
    // terminator in a single-byte code page that gives 5 wide characters, 10 bytes.
    const std::wstring text =
        FromSystemCodePage(std::string_view(reinterpret_cast<const char*>(value.data()), length));
    const std::size_t bytes = text.size() * sizeof(wchar_t);
    // When the UTF-16 form outgrows the caller's capacity, the needed byte count is reported with
    // ERROR_MORE_DATA, as the wide function does, so the caller can retry with more room.
    if (bytes > size) {
        size = static_cast<std::uint32_t>(bytes);
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, text.data(), bytes);
    size = static_cast<std::uint32_t>(bytes);
    return ERROR_SUCCESS;
}

}  // namespace

std::uint32_t QueryRegistryValueRaw(RawKey key, const char16_t* valueName, std::uint8_t* data,
                                    std::uint32_t& size) {
    // On NT the wide call writes straight into data and reports the actual or needed byte count;
    // the value type is not requested.
    if (!RunsOnWindowsNT()) return QueryValueAnsi(AsKey(key), valueName, data, size);
    DWORD length = size;
    const LONG result =
        RegQueryValueExW(AsKey(key), AsWide(valueName), nullptr, nullptr, data, &length);
    size = length;
    return static_cast<std::uint32_t>(result);
}

void CloseRegistryKeyRaw(RawKey key) { RegCloseKey(AsKey(key)); }

}  // namespace netadapters
