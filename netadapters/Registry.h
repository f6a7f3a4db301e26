#pragma once

#include <cstdint>

// The registry side of the platform seam: open, read and close keys, names in UTF-16.
namespace netadapters {

using RawKey = std::uintptr_t;
inline constexpr RawKey kNoKey = 0;
inline constexpr RawKey kLocalMachine = 0x80000002;
inline constexpr std::uint32_t kKeyRead = 0x20019;

// RegOpenKeyExW; 0 and the key in `key` on success, else a Win32 error.
std::uint32_t OpenRegistryKeyRaw(RawKey parent, const char16_t* subKey, std::uint32_t access,
                                 RawKey& key);
// RegQueryValueExW without the type: `size` is the capacity of `data` on entry and the
// length of the value on return. A value longer than the capacity fails.
std::uint32_t QueryRegistryValueRaw(RawKey key, const char16_t* valueName, std::uint8_t* data,
                                    std::uint32_t& size);
void CloseRegistryKeyRaw(RawKey key);

// An opened key; closed by its destructor on every path.
class RegistryKey {
public:
    static RegistryKey Open(RawKey parent, const char16_t* subKey, std::uint32_t access);

    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey();

    bool IsOpen() const { return m_key != kNoKey; }
    RawKey Raw() const { return m_key; }

private:
    explicit RegistryKey(RawKey key) : m_key(key) {}
    void Close();

    RawKey m_key;
};

}  // namespace netadapters
