// The adapter seam answered by the current simulated network.
#include <algorithm>

#include "netadapters/AdaptersInfo.h"
#include "netadapters/CodePage.h"
#include "netadapters/Registry.h"
#include "tests/sim/SimNetwork.h"

namespace netadapters {

using sim::Network;

std::uint32_t QueryAdaptersInfo(std::uint8_t* buffer, std::uint32_t& size) {
    // Each entry point forwards to the current Network, which aborts the test if there is none.
    return Network::Current().Query(buffer, size);
}

// Only each record's tag is read from the answer. The tag picks an adapter, and the name and
// address come from the Network rather than from the buffer.
std::vector<AdapterRecord> ReadAdapterRecords(std::span<const std::uint8_t> answer) {
    const Network& network = Network::Current();
    std::vector<AdapterRecord> records;
    for (const std::uint32_t index : network.RecordIndexes(answer.data(), answer.size())) {
        const sim::Adapter& adapter = network.adapters[index];
        AdapterRecord record;
        record.name = adapter.name;
        // A negative reportedLength means the true address size. Any other value is passed on as
        // given, even when it exceeds the bytes copied.
        record.addressLength = adapter.reportedLength >= 0
                                   ? static_cast<std::uint32_t>(adapter.reportedLength)
                                   : static_cast<std::uint32_t>(adapter.address.size());
        // At most kMaxAddressLength bytes are copied, whatever length is reported.
        std::copy_n(adapter.address.begin(),
                    std::min<std::size_t>(adapter.address.size(), kMaxAddressLength),
                    record.address.begin());
        records.push_back(std::move(record));
    }
    return records;
}

int AnsiToUtf16Raw(const char* text, char16_t* output, int capacity) {
    return Network::Current().Convert(text, output, capacity);
}

std::uint32_t OpenRegistryKeyRaw(RawKey parent, const char16_t* subKey, std::uint32_t access,
                                 RawKey& key) {
    return Network::Current().OpenKey(parent, subKey, access, key);
}

std::uint32_t QueryRegistryValueRaw(RawKey key, const char16_t* valueName, std::uint8_t* data,
                                    std::uint32_t& size) {
    return Network::Current().ReadValue(key, valueName, data, size);
}

void CloseRegistryKeyRaw(RawKey key) { Network::Current().CloseKey(key); }

}  // namespace netadapters
