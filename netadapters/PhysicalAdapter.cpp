/*
 * Decides from the registry whether a network adapter is a physical PCI device. The check opens
 * the network class key and then the adapter's "Connection" sub-key below it. The adapter is
 * accepted when PnpInstanceID starts with UTF-16 "PCI" and MediaSubType, if present, is not 2. Any
 * key that fails to open means not physical. RegistryKey closes each key when the function
 * returns.
 */
#include "netadapters/PhysicalAdapter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "hwinfo/ByteLayout.h"
#include "netadapters/Registry.h"

namespace {

using netadapters::RegistryKey;

constexpr char16_t kNetworkClassKey[] =
    u"System\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
constexpr std::u16string_view kConnectionSuffix = u"\\Connection";
// Room for the sub-key text without its terminator.
constexpr std::size_t kSubKeyUnits = 260;
// A value longer than this fails to read and does not get truncated.
constexpr std::uint32_t kValueBytes = 260;
constexpr std::uint32_t kMediaSubTypeNotPhysical = 2;

using ValueBuffer = std::array<std::uint8_t, kValueBytes>;

bool ReadValue(const RegistryKey& key, const char16_t* name, ValueBuffer& value) {
    // Zeroed so that a short value compares against zeros past its end.
    value.fill(0);
    std::uint32_t size = kValueBytes;
    return netadapters::QueryRegistryValueRaw(key.Raw(), name, value.data(), size) == 0;
}

bool StartsWithPci(const ValueBuffer& value) {
    // UTF-16LE "PCI"
    constexpr std::array<std::uint8_t, 6> kPci = {'P', 0, 'C', 0, 'I', 0};
    // Only the first six bytes are compared, so "PC" alone fails.
    return std::equal(kPci.begin(), kPci.end(), value.begin());
}

}  // namespace

bool IsPhysicalPciAdapter(std::u16string_view name) {
    const RegistryKey networkClass =
        RegistryKey::Open(netadapters::kLocalMachine, kNetworkClassKey, netadapters::kKeyRead);
    if (!networkClass.IsOpen()) return false;

    name = name.substr(0, name.find(u'\0'));
    // The sub-key must fit in 260 units, which leaves at most 249 for the name after the 11-unit
    // suffix.
    if (name.size() > kSubKeyUnits - kConnectionSuffix.size()) return false;
    std::u16string subKey(name);
    subKey += kConnectionSuffix;
    const RegistryKey connection =
        RegistryKey::Open(networkClass.Raw(), subKey.c_str(), netadapters::kKeyRead);
    if (!connection.IsOpen()) return false;

    ValueBuffer value;
    // A missing or unreadable PnpInstanceID rejects the adapter.
    if (!ReadValue(connection, u"PnpInstanceID", value) || !StartsWithPci(value)) return false;
    // A missing MediaSubType keeps the adapter, and only a leading value of 2 rejects it.
    if (ReadValue(connection, u"MediaSubType", value) &&
        hwinfo::GetLe32<0>(value) == kMediaSubTypeNotPhysical) {
        return false;
    }
    return true;
}
