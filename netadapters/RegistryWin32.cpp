#include <windows.h>

#include "netadapters/Registry.h"

namespace netadapters {

static_assert(sizeof(RawKey) == sizeof(HKEY));
static_assert(sizeof(char16_t) == sizeof(wchar_t));

namespace {

HKEY AsKey(RawKey key) { return reinterpret_cast<HKEY>(key); }
const wchar_t* AsWide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

}  // namespace

std::uint32_t OpenRegistryKeyRaw(RawKey parent, const char16_t* subKey, std::uint32_t access,
                                 RawKey& key) {
    HKEY opened = nullptr;
    const LONG result = RegOpenKeyExW(AsKey(parent), AsWide(subKey), 0, access, &opened);
    key = reinterpret_cast<RawKey>(opened);
    return static_cast<std::uint32_t>(result);
}

std::uint32_t QueryRegistryValueRaw(RawKey key, const char16_t* valueName, std::uint8_t* data,
                                    std::uint32_t& size) {
    DWORD length = size;
    const LONG result =
        RegQueryValueExW(AsKey(key), AsWide(valueName), nullptr, nullptr, data, &length);
    size = length;
    return static_cast<std::uint32_t>(result);
}

void CloseRegistryKeyRaw(RawKey key) { RegCloseKey(AsKey(key)); }

}  // namespace netadapters
