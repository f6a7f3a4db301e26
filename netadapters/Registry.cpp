/*
 * RegistryKey owns one raw key and closes it once, the same way Device owns a handle.
 */
#include "netadapters/Registry.h"

#include <utility>

namespace netadapters {

RegistryKey RegistryKey::Open(RawKey parent, const char16_t* subKey, std::uint32_t access) {
    RawKey key = kNoKey;
    // On failure the key is forced to kNoKey, whatever the call left in it, so a failed open is
    // never closed.
    if (OpenRegistryKeyRaw(parent, subKey, access, key) != 0) key = kNoKey;
    return RegistryKey(key);
}

RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : m_key(std::exchange(other.m_key, kNoKey)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    // Without this guard, a self-move would close the key it then keeps.
    if (this != &other) {
        Close();
        m_key = std::exchange(other.m_key, kNoKey);
    }
    return *this;
}

RegistryKey::~RegistryKey() { Close(); }

void RegistryKey::Close() {
    // Cleared before the close, so a second Close does nothing.
    if (IsOpen()) CloseRegistryKeyRaw(std::exchange(m_key, kNoKey));
}

}  // namespace netadapters
